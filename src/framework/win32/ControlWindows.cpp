#include "framework/win32/ControlWindows.h"

#include <commctrl.h>

#include <string>

#include "framework/ListSearch.h"
#include "framework/Resources.h"
#include "framework/WindowLayout.h"
#include "framework/win32/Win32CustomControls.h"

namespace qv::win32 {
namespace {

bool Has(const ControlState& c, unsigned bit) {
    return (c.source->style & bit) != 0;
}

std::string WindowText(HWND window) {
    int size = GetWindowTextLengthA(window);
    std::string text(static_cast<size_t>(size) + 1, '\0');
    int got = GetWindowTextA(window, text.data(), size + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

// A device-dependent bitmap from a whole .bmp file.
HBITMAP BitmapFromFile(const std::string& bytes) {
    if (bytes.size() < sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)) {
        return nullptr;
    }
    BITMAPFILEHEADER file;
    memcpy(&file, bytes.data(), sizeof file);
    if (file.bfOffBits >= bytes.size()) {
        return nullptr;
    }
    const auto* info = reinterpret_cast<const BITMAPINFO*>(bytes.data() + sizeof file);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT,
                                    bytes.data() + file.bfOffBits, info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// The first image of a whole .ico file as an icon.
HICON IconFromFile(const std::string& bytes) {
    // ICONDIR (6 bytes), then ICONDIRENTRY (16 bytes): size at 8, offset at 12.
    if (bytes.size() < 22) {
        return nullptr;
    }
    DWORD size;
    DWORD offset;
    memcpy(&size, bytes.data() + 6 + 8, sizeof size);
    memcpy(&offset, bytes.data() + 6 + 12, sizeof offset);
    if (offset > bytes.size() || size > bytes.size() - offset) {
        return nullptr;
    }
    auto* image = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data() + offset));
    return CreateIconFromResourceEx(image, size, TRUE, 0x00030000, 32, 32, LR_DEFAULTCOLOR);
}

// Expands tab characters to the list box's default stops, every 8 characters.
std::string ExpandTabs(std::string_view line) {
    std::string out;
    for (char c : line) {
        if (c == '\t') {
            out.append(8 - out.size() % 8, ' ');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// A list box that shows a list model: the count is the model's, every line is drawn from it,
// and the selection follows it both ways. Its window is subclassed for what the stock list box
// gets wrong on long lists and without a selection.
class ListWindow : public ListObserver {
public:
    // `sideways`: the list scrolls sideways to its longest line (its template's kHScroll; the
    // window's WS_HSCROLL comes and goes with the scroll bar).
    ListWindow(ListModel& list, HWND window, bool& applying, bool sideways)
        : list(list), window(window), applying(applying), sideways(sideways) {
        list.SetObserver(this);
        ListReset();
        SetWindowSubclass(window, Procedure, kListSubclassId, reinterpret_cast<DWORD_PTR>(this));
    }
    ~ListWindow() override {
        RemoveWindowSubclass(window, Procedure, kListSubclassId);
        list.SetObserver(nullptr);
    }

    HWND Window() const { return window; }
    ListModel& List() { return list; }

    void ListReset() override {
        Guard guard(applying);
        SendMessageA(window, LB_SETCOUNT, list.Count(), 0);
        MeasureAgain();
        ShowSelection(list.Selected());
    }
    void LinesAppended(size_t first, size_t count) override {
        Guard guard(applying);
        LRESULT top = SendMessageA(window, LB_GETTOPINDEX, 0, 0);
        SendMessageA(window, LB_SETCOUNT, list.Count(), 0);
        SendMessageA(window, LB_SETTOPINDEX, top, 0);
        WidenFor(first, count);
        ShowSelection(list.Selected());
    }
    void LineDeleted(size_t index) override {
        // A new count clears the selection and the caret, and scrolls to the top: all three
        // come back as they were.
        Guard guard(applying);
        LRESULT top = SendMessageA(window, LB_GETTOPINDEX, 0, 0);
        SendMessageA(window, LB_SETCOUNT, list.Count(), 0);
        // The longest line gone, the list scrolls only as far as the longest left.
        if (index == longestIndex) {
            MeasureAgain();
        } else if (index < longestIndex && longestIndex != kNone) {
            --longestIndex;
        }
        if (top != LB_ERR) {
            SendMessageA(window, LB_SETTOPINDEX, top, 0);
        }
        ShowSelection(list.Selected());
    }
    void SelectionChanged(int index) override {
        Guard guard(applying);
        ShowSelection(index);
    }

    // The user moved the selection.
    void Selected() {
        if (applying) {
            return;
        }
        Guard guard(applying);
        LRESULT current = SendMessageA(window, LB_GETCURSEL, 0, 0);
        list.Select(current == LB_ERR ? ListModel::kNoSelection : static_cast<int>(current));
    }

private:
    struct Guard {
        explicit Guard(bool& flag) : flag(flag), was(flag) { flag = true; }
        ~Guard() { flag = was; }
        bool& flag;
        bool was;
    };

    static constexpr UINT_PTR kListSubclassId = 0x514C;  // "QL"

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR) {
        switch (message) {
            case WM_VSCROLL:
                // The thumb's position in WM_VSCROLL has 16 bits: past line 65,535 the list
                // box would jump back. The scroll bar's own track position has 32.
                if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
                    SCROLLINFO info{};
                    info.cbSize = sizeof info;
                    info.fMask = SIF_TRACKPOS;
                    if (GetScrollInfo(window, SB_VERT, &info)) {
                        SendMessageA(window, LB_SETTOPINDEX, static_cast<WPARAM>(info.nTrackPos),
                                     0);
                        return 0;
                    }
                }
                break;
            case WM_KEYDOWN:
                // A list without a selection only scrolls: its caret would draw lines as
                // selected and End would not scroll.
                if ((GetWindowLongA(window, GWL_STYLE) & LBS_NOSEL) != 0 &&
                    ScrollByKey(window, static_cast<UINT>(wParam))) {
                    return 0;
                }
                break;
            default:
                break;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    // Scrolls the list as navigation key `key` asks; false for any other key.
    static bool ScrollByKey(HWND window, UINT key) {
        const int top = static_cast<int>(SendMessageA(window, LB_GETTOPINDEX, 0, 0));
        const int count = static_cast<int>(SendMessageA(window, LB_GETCOUNT, 0, 0));
        RECT client;
        GetClientRect(window, &client);
        const int height = static_cast<int>(SendMessageA(window, LB_GETITEMHEIGHT, 0, 0));
        const int page = height > 0 && client.bottom >= height ? client.bottom / height : 1;
        int target;
        switch (key) {
            case VK_UP:
                target = top - 1;
                break;
            case VK_DOWN:
                target = top + 1;
                break;
            case VK_PRIOR:
                target = top - page;
                break;
            case VK_NEXT:
                target = top + page;
                break;
            case VK_HOME:
                target = 0;
                break;
            case VK_END:
                target = count;
                break;
            default:
                return false;
        }
        // The list box stops at its last page by itself.
        SendMessageA(window, LB_SETTOPINDEX, static_cast<WPARAM>(target < 0 ? 0 : target), 0);
        return true;
    }

    void MeasureAgain() {
        widestLength = 0;
        longestIndex = kNone;
        SendMessageA(window, LB_SETHORIZONTALEXTENT, 0, 0);
        WidenFor(0, list.Count());
    }

    // A list that scrolls sideways scrolls as far as its longest line among lines `first`
    // on: only that one is measured, a million lines cost a pass over their lengths, and two
    // average characters to spare cover a shorter line of wider letters.
    void WidenFor(size_t first, size_t count) {
        if (!sideways) {
            return;
        }
        size_t longest = first + count;
        for (size_t i = first; i < first + count && i < list.Count(); ++i) {
            const size_t size = list.LineSize(i);
            if (size > widestLength) {
                widestLength = size;
                longest = i;
            }
        }
        if (longest >= first + count) {
            return;  // none longer than before
        }
        longestIndex = longest;
        const std::string line = list.Line(longest);
        HDC dc = GetDC(window);
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(window, WM_GETFONT, 0, 0));
        HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
        SIZE size{};
        GetTextExtentPoint32A(dc, line.data(), static_cast<int>(line.size()), &size);
        TEXTMETRICA metrics{};
        GetTextMetricsA(dc, &metrics);
        if (old != nullptr) {
            SelectObject(dc, old);
        }
        ReleaseDC(window, dc);
        // The text starts 2 pixels in (OnDrawItem).
        const LONG extent = size.cx + 2 + 2 * metrics.tmAveCharWidth;
        if (extent > SendMessageA(window, LB_GETHORIZONTALEXTENT, 0, 0)) {
            SendMessageA(window, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
        }
    }

    void ShowSelection(int index) {
        if ((GetWindowLongA(window, GWL_STYLE) & LBS_NOSEL) != 0) {
            return;
        }
        SendMessageA(window, LB_SETCURSEL, index < 0 ? static_cast<WPARAM>(-1) : index, 0);
        if (index >= 0) {
            SendMessageA(window, LB_SETCARETINDEX, index, FALSE);
        }
    }

    ListModel& list;
    HWND window;
    bool& applying;
    bool sideways;
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t widestLength = 0;     // in bytes, of the line the extent was measured for
    size_t longestIndex = kNone;  // that line's index
};

ControlWindows::ControlWindows(ControlSet& controls, HWND parent, Events events)
    : controls(controls), parent(parent), events(std::move(events)) {
    // The dialog manager makes the controls in template order, which is also their order
    // among the dialog's children.
    HWND child = GetWindow(parent, GW_CHILD);
    for (ControlState& c : controls.All()) {
        if (child == nullptr) {
            break;
        }
        entries.push_back({&c, child});
        child = GetWindow(child, GW_HWNDNEXT);
    }
    for (Entry& e : entries) {
        ControlState& c = *e.state;
        if (c.kind == ControlKind::ListBox && c.list) {
            lists.push_back(
                std::make_unique<ListWindow>(*c.list, e.window, applying, Has(c, cs::kHScroll)));
        } else if (c.kind == ControlKind::Picture) {
            if (const std::string* bytes = FindResource(rt::kBitmap, c.source->resource)) {
                images.emplace_back(c.id, BitmapFromFile(*bytes));
            }
        } else if (c.kind == ControlKind::Icon) {
            if (const std::string* bytes = FindResource(rt::kIcon, c.source->resource)) {
                images.emplace_back(c.id, reinterpret_cast<HGDIOBJ>(IconFromFile(*bytes)));
            }
        }
        Apply(e);
        if (c.source->anchor != 0) {
            RECT r;
            GetWindowRect(e.window, &r);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
            anchored.push_back(
                {e.window, c.source->anchor, {r.left, r.top, r.right - r.left, r.bottom - r.top}});
        }
    }
    RECT client;
    GetClientRect(parent, &client);
    laidOutWidth = client.right;
    laidOutHeight = client.bottom;
    controls.SetObserver(this);
}

void ControlWindows::FollowSize(int width, int height) {
    if (anchored.empty()) {
        return;
    }
    HDWP moves = BeginDeferWindowPos(static_cast<int>(anchored.size()));
    for (const AnchoredWindow& a : anchored) {
        PixelRect r =
            Anchored(a.laidOut, a.anchorBits, width - laidOutWidth, height - laidOutHeight);
        if (moves != nullptr) {
            moves = DeferWindowPos(moves, a.window, nullptr, r.x, r.y, r.cx, r.cy,
                                   SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    if (moves != nullptr) {
        EndDeferWindowPos(moves);
    }
    // A static control of a label keeps its old pixels where it moved from.
    InvalidateRect(parent, nullptr, TRUE);
}

ControlWindows::~ControlWindows() {
    controls.SetObserver(nullptr);
    lists.clear();
    for (Entry& e : entries) {
        if (e.state->kind == ControlKind::Icon) {
            for (auto& [id, image] : images) {
                if (id == e.state->id && image != nullptr) {
                    DestroyIcon(reinterpret_cast<HICON>(image));
                    image = nullptr;
                }
            }
        }
    }
    for (auto& [id, image] : images) {
        if (image != nullptr) {
            DeleteObject(image);
        }
    }
}

ControlWindows::Entry* ControlWindows::Find(int id) {
    if (id == -1) {
        return nullptr;
    }
    for (Entry& e : entries) {
        if (e.state->id == id) {
            return &e;
        }
    }
    return nullptr;
}

ControlWindows::Entry* ControlWindows::FindWindow(HWND window) {
    for (Entry& e : entries) {
        if (e.window == window) {
            return &e;
        }
    }
    return nullptr;
}

HWND ControlWindows::Window(int id) const {
    for (const Entry& e : entries) {
        if (e.state->id == id && id != -1) {
            return e.window;
        }
    }
    return nullptr;
}

void ControlWindows::Apply(Entry& e) {
    bool was = applying;
    applying = true;
    ControlState& c = *e.state;
    HWND w = e.window;
    // A window that is disabled or hidden loses the focus, and the keyboard would then go
    // nowhere: the focus moves on to the next control in tab order.
    HWND focus = GetFocus();
    const bool hadFocus = focus != nullptr && (focus == w || IsChild(w, focus));
    if ((IsWindowEnabled(w) != FALSE) != c.enabled) {
        EnableWindow(w, c.enabled ? TRUE : FALSE);
    }
    bool shown = (GetWindowLongA(w, GWL_STYLE) & WS_VISIBLE) != 0;
    if (shown != c.visible) {
        ShowWindow(w, c.visible ? SW_SHOWNA : SW_HIDE);
    }
    if (hadFocus && (!c.enabled || !c.visible)) {
        MoveFocusOnFrom(w);
    }
    switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::Edit:
        case ControlKind::Label:
            if (WindowText(w) != c.text) {
                SetWindowTextA(w, c.text.c_str());
            }
            break;
        default:
            break;
    }
    if (c.kind == ControlKind::CheckBox) {
        SendMessageA(w, BM_SETCHECK, c.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (c.kind == ControlKind::ProgressBar) {
        // Work of unknown length: the marquee, where the common controls have it.
        const bool busy = c.position == kProgressBusy;
        LONG style = GetWindowLongA(w, GWL_STYLE);
        if (((style & PBS_MARQUEE) != 0) != busy) {
            SetWindowLongA(w, GWL_STYLE, busy ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        }
        SendMessageA(w, PBM_SETMARQUEE, busy ? TRUE : FALSE, 0);
        SendMessageA(w, PBM_SETRANGE32, 0, kProgressRange);
        SendMessageA(w, PBM_SETPOS, busy ? 0 : static_cast<WPARAM>(c.position), 0);
    }
    if (c.custom != nullptr && !e.hosted &&
        ((c.kind == ControlKind::PushButton && Has(c, cs::kOwnerDraw)) ||
         (c.kind == ControlKind::Label && Has(c, cs::kWebLink)))) {
        e.hosted = true;
        int id = c.id;
        HostCustomControl(w, c, [this, id] { events.clicked(id); });
    }
    if (c.custom != nullptr) {
        InvalidateRect(w, nullptr, TRUE);
    }
    applying = was;
}

void ControlWindows::MoveFocusOnFrom(HWND window) {
    HWND next = GetNextDlgTabItem(parent, window, FALSE);
    if (next == nullptr || next == window || !IsWindowEnabled(next)) {
        return;
    }
    // Through the dialog manager, so the default button follows; the controls are told here,
    // as the notification comes while the change is being applied.
    SendMessageA(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
    if (Entry* e = FindWindow(next)) {
        controls.SetFocus(e->state->id);
    }
}

void ControlWindows::ControlChanged(const ControlState& control) {
    if (Entry* e = Find(control.id)) {
        Apply(*e);
    }
}

void ControlWindows::FocusChanged(int id) {
    if (applying) {
        return;
    }
    if (Entry* e = Find(id)) {
        applying = true;
        if (GetFocus() != e->window) {
            // Through the dialog manager, so the default button follows.
            SendMessageA(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(e->window), TRUE);
        }
        applying = false;
    }
}

void ControlWindows::ApplyFocus() {
    if (Entry* e = Find(controls.Focus())) {
        applying = true;
        SendMessageA(parent, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(e->window), TRUE);
        applying = false;
    }
}

int ControlWindows::OnCharToItem(HWND window, char typed) {
    ListWindow* list = nullptr;
    for (auto& l : lists) {
        if (l->Window() == window) {
            list = l.get();
        }
    }
    if (list == nullptr) {
        return -1;
    }
    if (static_cast<unsigned char>(typed) < ' ') {
        return -2;  // control characters find nothing
    }
    // Characters typed within a second of each other make one prefix, as in the list boxes
    // of Windows itself.
    const DWORD now = GetTickCount();
    if (now - lastTypedAt > 1000) {
        typeAhead.clear();
    }
    lastTypedAt = now;
    typeAhead += typed;
    ListModel& model = list->List();
    // A first character moves on from the selected line; more characters keep it while it
    // still matches.
    size_t start = LineAfterSelection(model);
    if (typeAhead.size() > 1 && model.Selected() >= 0) {
        start = static_cast<size_t>(model.Selected());
    }
    const int line = FindLineStartingWith(model, typeAhead, start);
    return line == kNoLine ? -2 : line;
}

bool ControlWindows::OnCommand(WPARAM wParam, LPARAM lParam) {
    HWND from = reinterpret_cast<HWND>(lParam);
    Entry* e = from != nullptr ? FindWindow(from) : nullptr;
    if (e == nullptr) {
        return false;
    }
    const int id = e->state->id;
    const int code = HIWORD(wParam);
    switch (e->state->kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
            if (code == BN_CLICKED) {
                // A click. A hosted custom control sends none of its own: its mouse, Space,
                // mnemonic and BM_CLICK clicks come through its host's callback. This one is
                // the dialog manager's, Enter pressing the default button in its name.
                events.clicked(id);
                return true;
            }
            if (code == BN_SETFOCUS && !applying) {
                applying = true;
                controls.SetFocus(id);
                applying = false;
                return true;
            }
            return false;
        case ControlKind::Edit:
            if (code == EN_CHANGE && !applying) {
                std::string text = WindowText(from);
                if (text != e->state->text) {
                    applying = true;
                    events.typed(id, text);
                    applying = false;
                }
                return true;
            }
            if (code == EN_SETFOCUS && !applying) {
                applying = true;
                controls.SetFocus(id);
                applying = false;
                return true;
            }
            return false;
        case ControlKind::ListBox: {
            ListWindow* list = nullptr;
            for (auto& l : lists) {
                if (l->Window() == from) {
                    list = l.get();
                }
            }
            if (list == nullptr) {
                return false;
            }
            if (code == LBN_SELCHANGE || code == LBN_SELCANCEL) {
                list->Selected();
                return true;
            }
            if (code == LBN_DBLCLK) {
                LRESULT line = SendMessageA(from, LB_GETCURSEL, 0, 0);
                if (line != LB_ERR) {
                    events.doubleClicked(id, static_cast<int>(line));
                }
                return true;
            }
            if (code == LBN_SETFOCUS && !applying) {
                applying = true;
                controls.SetFocus(id);
                applying = false;
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void ControlWindows::DrawPicture(const Entry& e, const DRAWITEMSTRUCT& item) {
    HGDIOBJ image = nullptr;
    for (const auto& [id, candidate] : images) {
        if (id == e.state->id) {
            image = candidate;
        }
    }
    RECT area = item.rcItem;
    FillRect(item.hDC, &area, GetSysColorBrush(COLOR_BTNFACE));
    if (image == nullptr) {
        return;
    }
    if (e.state->kind == ControlKind::Icon) {
        DrawIconEx(item.hDC, 0, 0, reinterpret_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    BITMAP info{};
    GetObjectA(image, sizeof info, &info);
    HDC memory = CreateCompatibleDC(item.hDC);
    HGDIOBJ old = SelectObject(memory, image);
    BitBlt(item.hDC, 0, 0, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

bool ControlWindows::OnDrawItem(const DRAWITEMSTRUCT& item) {
    Entry* e = FindWindow(item.hwndItem);
    if (e == nullptr) {
        return false;
    }
    if (item.CtlType == ODT_STATIC) {
        DrawPicture(*e, item);
        return true;
    }
    if (item.CtlType != ODT_LISTBOX || !e->state->list) {
        return false;
    }
    const ListModel& list = *e->state->list;
    RECT area = item.rcItem;
    // A list without a selection draws every line alike, whatever its caret did.
    const bool selectable = !Has(*e->state, cs::kNoSelect);
    if (item.itemID != static_cast<UINT>(-1) && item.itemID < list.Count()) {
        bool selected = selectable && (item.itemState & ODS_SELECTED) != 0;
        FillRect(item.hDC, &area, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
        SetBkMode(item.hDC, TRANSPARENT);
        SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        HGDIOBJ font = reinterpret_cast<HGDIOBJ>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0));
        HGDIOBJ old = font != nullptr ? SelectObject(item.hDC, font) : nullptr;
        std::string buffer;
        std::string_view line = list.Line(item.itemID, buffer);
        std::string text = Has(*e->state, cs::kUseTabStops) ? ExpandTabs(line) : std::string(line);
        RECT textArea = area;
        textArea.left += 2;
        DrawTextA(item.hDC, text.data(), static_cast<int>(text.size()), &textArea,
                  DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER | DT_LEFT);
        if (old != nullptr) {
            SelectObject(item.hDC, old);
        }
    }
    if (selectable && (item.itemState & ODS_FOCUS) != 0) {
        DrawFocusRect(item.hDC, &area);
    }
    return true;
}

bool ControlWindows::OnMeasureItem(HWND parent, MEASUREITEMSTRUCT& item) {
    if (item.CtlType != ODT_LISTBOX) {
        return false;
    }
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0));
    HDC dc = GetDC(parent);
    HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    if (old != nullptr) {
        SelectObject(dc, old);
    }
    ReleaseDC(parent, dc);
    item.itemHeight = static_cast<UINT>(metrics.tmHeight > 0 ? metrics.tmHeight : 13);
    return true;
}

}  // namespace qv::win32

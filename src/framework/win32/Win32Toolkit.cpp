#include "framework/win32/Win32Toolkit.h"

#include <commctrl.h>
#include <commdlg.h>

#include <vector>

#include "framework/Dialog.h"
#include "framework/FormView.h"
#include "framework/Resources.h"
#include "framework/WindowLayout.h"
#include "framework/win32/ControlWindows.h"
#include "framework/win32/DialogTemplates.h"
#include "framework/win32/Win32CustomControls.h"
#include "platform/win32/BringForward.h"
#include "res/Resource.h"
// windows.h names LoadStringA LoadString, as a macro; the string table's takes it back.
#ifdef LoadString
#undef LoadString
#endif
#include "res/StringTable.h"

namespace qv::win32 {
namespace {

constexpr const char* kFrameClass = "QuorvexFrame";
// Posted by a dialog to itself once open, so the test hook runs inside its loop.
constexpr UINT kShownMessage = WM_APP + 1;
// Posted by the shown dialog before its own work starts, so the test hook runs inside the
// loop that work waits in.
constexpr UINT kHookMessage = WM_APP + 2;
// The template id of a dialog of ours, kept as a window property.
constexpr const char* kTemplateProperty = "QuorvexTemplate";

HINSTANCE Instance() {
    return GetModuleHandleA(nullptr);
}

// The icon in the executable's resources, or, for a program without them (the tests), one
// made from the embedded .ico file.
HICON AppIcon(bool& own) {
    own = false;
    if (HICON icon = LoadIconA(Instance(), MAKEINTRESOURCEA(res::kMainFrame))) {
        return icon;
    }
    const std::string* bytes = FindResource(rt::kIcon, res::kMainFrame);
    if (bytes == nullptr || bytes->size() < 22) {
        return nullptr;
    }
    DWORD size;
    DWORD offset;
    memcpy(&size, bytes->data() + 14, sizeof size);
    memcpy(&offset, bytes->data() + 18, sizeof offset);
    if (offset > bytes->size() || size > bytes->size() - offset) {
        return nullptr;
    }
    own = true;
    return CreateIconFromResourceEx(
        reinterpret_cast<BYTE*>(const_cast<char*>(bytes->data() + offset)), size, TRUE, 0x00030000,
        32, 32, LR_DEFAULTCOLOR);
}

BYTE AcceleratorFlags(unsigned modifiers) {
    BYTE flags = FVIRTKEY;
    if ((modifiers & km::kCtrl) != 0) {
        flags |= FCONTROL;
    }
    if ((modifiers & km::kShift) != 0) {
        flags |= FSHIFT;
    }
    if ((modifiers & km::kAlt) != 0) {
        flags |= FALT;
    }
    return flags;
}

// The menu table's text is UTF-8 (an ellipsis is not in every ANSI code page).
std::wstring MenuText(const std::string& text) {
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) {
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    }
    return out;
}

HMENU BuildMenu() {
    HMENU bar = CreateMenu();
    for (const MenuPopup& popup : MainMenu().popups) {
        HMENU sub = CreatePopupMenu();
        for (const MenuItem& item : popup.items) {
            if (item.text.empty()) {
                AppendMenuA(sub, MF_SEPARATOR, 0, nullptr);
            } else {
                AppendMenuW(sub, MF_STRING, static_cast<UINT_PTR>(item.command),
                            MenuText(item.text).c_str());
            }
        }
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), MenuText(popup.text).c_str());
    }
    return bar;
}

// The messages every dialog procedure of ours answers alike: those of the custom controls and
// the item height of owner-drawn lists.
bool CustomMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& answer) {
    if (message == WM_VKEYTOITEM) {
        // A list box that wants the typed characters asks about every key: -1 lets it move
        // its selection itself (0 would select the first line). The answer is the dialog
        // procedure's own return value.
        answer = -1;
        return true;
    }
    if (message == WM_MEASUREITEM) {
        answer =
            ControlWindows::OnMeasureItem(window, *reinterpret_cast<MEASUREITEMSTRUCT*>(lParam))
                ? TRUE
                : FALSE;
        return true;
    }
    LRESULT result = 0;
    if (!HandleCustomControlMessage(window, message, wParam, lParam, &result)) {
        return false;
    }
    switch (message) {
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            answer = static_cast<INT_PTR>(result);  // a brush, returned as it is
            break;
        default:
            SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
            answer = TRUE;
    }
    return true;
}

// Centres a dialog over its owner (the main window, or the dialog that opened it), or on the
// screen while it has none shown, keeping it whole on that monitor's work area.
void CentreOverOwner(HWND dialog) {
    HWND owner = GetWindow(dialog, GW_OWNER);
    const bool overOwner = owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!GetMonitorInfoA(MonitorFromWindow(overOwner ? owner : dialog, MONITOR_DEFAULTTOPRIMARY),
                         &monitor)) {
        return;
    }
    const RECT work = monitor.rcWork;
    RECT over = work;
    if (overOwner) {
        GetWindowRect(owner, &over);
    }
    RECT self;
    GetWindowRect(dialog, &self);
    const int width = self.right - self.left;
    const int height = self.bottom - self.top;
    auto place = [](int start, int room, int size, int low, int high) {
        int at = start + (room - size) / 2;
        if (at + size > high) {
            at = high - size;
        }
        return at < low ? low : at;
    };
    const int x = place(over.left, over.right - over.left, width, work.left, work.right);
    const int y = place(over.top, over.bottom - over.top, height, work.top, work.bottom);
    SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Removes a quit message left in the queue, so it cannot end a later loop.
void DropQuit() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

}  // namespace

struct Win32Toolkit::ModalContext {
    Win32Toolkit* toolkit;
    Dialog* dialog;
    std::unique_ptr<ControlWindows> windows;
    HWND window = nullptr;

    // Ends the window once the framework's dialog has ended.
    void Follow(HWND window) const {
        if (!dialog->IsOpen()) {
            EndDialog(window, dialog->Result());
        }
    }
};

Win32Toolkit::Win32Toolkit() {
    // The common controls' classes the templates use by name (the progress bar).
    INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&common);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    if (!GetClassInfoExA(Instance(), kFrameClass, &wc)) {
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = FrameProc;
        wc.hInstance = Instance();
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
        wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        wc.lpszClassName = kFrameClass;
        RegisterClassExA(&wc);
    }
}

Win32Toolkit::~Win32Toolkit() {
    DestroyMainWindow();
    DropQuit();
}

uintptr_t Win32Toolkit::MainWindowHandle() const {
    return reinterpret_cast<uintptr_t>(frame);
}

HWND Win32Toolkit::Owner() const {
    HWND owner = GetActiveWindow();
    // The hidden main window (it keeps the keyboard between start-up dialogs) owns nothing:
    // a window it owned would have no taskbar button.
    if (owner != nullptr && owner == frame && !IsWindowVisible(frame)) {
        owner = nullptr;
    }
    if (owner == nullptr && frame != nullptr && IsWindowVisible(frame)) {
        owner = frame;
    }
    return owner;
}

namespace {

// The common file dialog over `owner`: the path picked, or nothing when cancelled.
std::optional<std::string> AskFileName(HWND owner, const std::string& caption, bool save) {
    std::vector<char> path(32768, '\0');  // room for a long path
    OPENFILENAMEA request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = "All files (*.*)\0*.*\0";
    request.lpstrFile = path.data();
    request.nMaxFile = static_cast<DWORD>(path.size());
    request.lpstrTitle = caption.c_str();
    request.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                    (save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST);
    BOOL picked = save ? GetSaveFileNameA(&request) : GetOpenFileNameA(&request);
    if (!picked) {
        return std::nullopt;
    }
    return std::string(path.data());
}

}  // namespace

std::optional<std::string> Win32Toolkit::AskOpenFileName(const std::string& caption) {
    return AskFileName(Owner(), caption, false);
}

std::optional<std::string> Win32Toolkit::AskSaveFileName(const std::string& caption) {
    return AskFileName(Owner(), caption, true);
}

int Win32Toolkit::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    // Over the window in front, a dialog of ours or the main window.
    HWND owner = Owner();
    const std::string& title = caption.empty() ? LoadString(kIdsAppTitle) : caption;
    return ::MessageBoxA(owner, text.c_str(), title.c_str(), style);
}

INT_PTR CALLBACK Win32Toolkit::ModalProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = 0;
    if (CustomMessage(window, message, wParam, lParam, answer)) {
        return answer;
    }
    auto* context = reinterpret_cast<ModalContext*>(GetWindowLongPtrA(window, DWLP_USER));
    if (message == WM_INITDIALOG) {
        context = reinterpret_cast<ModalContext*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        context->window = window;
        CentreOverOwner(window);
        Dialog& dialog = *context->dialog;
        SetPropA(window, kTemplateProperty,
                 reinterpret_cast<HANDLE>(static_cast<intptr_t>(dialog.TemplateId())));
        dialog.CreateControls();
        context->windows = std::make_unique<ControlWindows>(
            dialog.Controls(), window,
            ControlWindows::Events{[context, window](int id) {
                                       context->dialog->Click(id);
                                       context->Follow(window);
                                   },
                                   [context, window](int id, const std::string& text) {
                                       context->dialog->Type(id, text);
                                       context->Follow(window);
                                   },
                                   [](int, int) {}});
        dialog.Initialise();
        if (!dialog.IsOpen()) {
            EndDialog(window, dialog.Result());
            return FALSE;
        }
        context->windows->ApplyFocus();
        PostMessageA(window, kShownMessage, 0, 0);
        return FALSE;  // the focus is set
    }
    if (context == nullptr) {
        return FALSE;
    }
    Dialog& dialog = *context->dialog;
    switch (message) {
        case kShownMessage:
            if (context->toolkit->onDialogShown) {
                // The dialog manager shows the dialog once its queue is empty; the hook may
                // come first.
                if (!IsWindowVisible(window)) {
                    ShowWindow(window, SW_SHOW);
                }
                PostMessageA(window, kHookMessage, 0, 0);
            }
            dialog.Shown();
            context->Follow(window);
            return TRUE;
        case kHookMessage:
            if (context->toolkit->onDialogShown && dialog.IsOpen()) {
                context->toolkit->onDialogShown(window, dialog.TemplateId());
            }
            return TRUE;
        case WM_COMMAND: {
            if (!context->windows) {
                return TRUE;  // the controls' own set-up, before the dialog is bound
            }
            if (context->windows->OnCommand(wParam, lParam)) {
                return TRUE;
            }
            // From the dialog manager: Enter (the default button's id, or IDOK) and Escape.
            const int id = LOWORD(wParam);
            if (lParam == 0 || context->windows->Window(id) == nullptr) {
                if (id == IDCANCEL) {
                    dialog.PressEscape();
                } else {
                    dialog.PressEnter();
                }
                context->Follow(window);
            }
            return TRUE;
        }
        case WM_DRAWITEM:
            return context->windows && context->windows->OnDrawItem(
                                           *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                       ? TRUE
                       : FALSE;
        case WM_CLOSE:
            dialog.CloseBox();
            context->Follow(window);
            return TRUE;
        case WM_DESTROY:
            context->windows.reset();
            RemovePropA(window, kTemplateProperty);
            return FALSE;
        default:
            return FALSE;
    }
}

int Win32Toolkit::RunModal(Dialog& dialog) {
    const DialogTemplate* source = FindDialogTemplate(dialog.TemplateId());
    if (source == nullptr || quitRequested) {
        return kIdCancel;
    }
    HWND owner = Owner();
    ModalContext context{this, &dialog, nullptr};
    modals.push_back(&context);
    INT_PTR result = DialogBoxIndirectParamA(Instance(), InMemoryTemplate(*source), owner,
                                             ModalProc, reinterpret_cast<LPARAM>(&context));
    (void)result;
    modals.pop_back();
    // A dialog with no window of ours to go back to (at the start, before the main window
    // shows) leaves the keyboard with the hidden main window, not with another program:
    // keys typed while the program works on (a password check) then reach the window it
    // opens next.
    if (owner == nullptr && frame != nullptr && !IsWindowVisible(frame) &&
        GetActiveWindow() == nullptr) {
        SetForegroundWindow(frame);
    }
    if (dialog.IsOpen()) {
        dialog.EndDialog(kIdCancel);  // the loop ended without it: a quit
    }
    return dialog.Result();
}

bool Win32Toolkit::WaitUntil(const std::function<bool()>& done, int limitMilliseconds) {
    const DWORD start = GetTickCount();
    while (!done()) {
        const DWORD passed = GetTickCount() - start;
        if (quitRequested || passed >= static_cast<DWORD>(limitMilliseconds)) {
            return false;
        }
        // Wakes for every message, and every few milliseconds to look at the work.
        const DWORD left = static_cast<DWORD>(limitMilliseconds) - passed;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, left < 10 ? left : 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                // For the loop it was meant for.
                PostQuitMessage(static_cast<int>(msg.wParam));
                return done();
            }
            // The dialog in front keeps its keys: Tab, Enter, Escape and the mnemonics.
            ModalContext* top = modals.empty() ? nullptr : modals.back();
            if (top != nullptr && top->window != nullptr && IsDialogMessageA(top->window, &msg)) {
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

INT_PTR CALLBACK Win32Toolkit::FormProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR answer = 0;
    if (CustomMessage(window, message, wParam, lParam, answer)) {
        return answer;
    }
    auto* toolkit = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrA(window, DWLP_USER));
    if (message == WM_INITDIALOG) {
        toolkit = reinterpret_cast<Win32Toolkit*>(lParam);
        SetWindowLongPtrA(window, DWLP_USER, lParam);
        FormView* view = toolkit->view;
        SetPropA(window, kTemplateProperty,
                 reinterpret_cast<HANDLE>(static_cast<intptr_t>(view->Controls().Template().id)));
        toolkit->formWindows = std::make_unique<ControlWindows>(
            view->Controls(), window,
            ControlWindows::Events{
                [view](int id) { view->Click(id); },
                [view](int id, const std::string& text) { view->Controls().SetText(id, text); },
                [view](int id, int line) { view->DoubleClick(id, line); }});
        return FALSE;
    }
    if (toolkit == nullptr) {
        return FALSE;
    }
    switch (message) {
        case WM_COMMAND:
            if (toolkit->formWindows && toolkit->formWindows->OnCommand(wParam, lParam)) {
                return TRUE;
            }
            // Enter and Escape in the form: no default button, nothing to cancel.
            return TRUE;
        case WM_SIZE:
            if (toolkit->formWindows) {
                toolkit->formWindows->FollowSize(LOWORD(lParam), HIWORD(lParam));
            }
            return FALSE;
        case WM_CHARTOITEM:
            // The answer is the dialog procedure's own return value.
            return toolkit->formWindows
                       ? toolkit->formWindows->OnCharToItem(reinterpret_cast<HWND>(lParam),
                                                            static_cast<char>(LOWORD(wParam)))
                       : -1;
        case WM_DRAWITEM:
            return toolkit->formWindows && toolkit->formWindows->OnDrawItem(
                                               *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam))
                       ? TRUE
                       : FALSE;
        case WM_DESTROY:
            toolkit->formWindows.reset();
            RemovePropA(window, kTemplateProperty);
            return FALSE;
        default:
            return FALSE;
    }
}

LRESULT CALLBACK Win32Toolkit::FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* toolkit = reinterpret_cast<Win32Toolkit*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_NCCREATE) {
        toolkit =
            static_cast<Win32Toolkit*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(toolkit));
    }
    if (toolkit == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return toolkit->OnFrameMessage(window, message, wParam, lParam);
}

LRESULT Win32Toolkit::OnFrameMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (HandleCustomControlMessage(window, message, wParam, lParam, &result)) {
        return result;
    }
    if (message == BringForwardMessage()) {
        BringForward();
        return kBringForwardAnswer;
    }
    switch (message) {
        case WM_COMMAND:
            // A menu item (0) or a shortcut (1).
            if (lParam == 0 && view != nullptr) {
                view->Click(LOWORD(wParam));
            }
            return 0;
        case WM_SETFOCUS:
            // The form gives the focus back to the control that had it.
            if (form != nullptr) {
                SetFocus(form);
            }
            return 0;
        case WM_GETMINMAXINFO:
            // The form's template size is the least the window takes.
            if (leastFrame.cx > 0) {
                auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
                info->ptMinTrackSize.x = leastFrame.cx;
                info->ptMinTrackSize.y = leastFrame.cy;
            }
            return 0;
        case WM_SIZE:
            // The form fills the client area; minimised, it keeps its size.
            if (form != nullptr && wParam != SIZE_MINIMIZED) {
                SetWindowPos(form, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam),
                             SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
            }
            return 0;
        case WM_QUERYENDSESSION:
            // The desktop session ends: the program ends as Exit ends it, without questions.
            // The loop's end runs the teardown before the session's end is confirmed to us.
            PostQuit(0);
            return TRUE;
        case WM_ENDSESSION:
            return 0;
        case WM_CLOSE:
            if (closingByProgram || view == nullptr || view->CanClose()) {
                DestroyWindow(window);
            }
            return 0;
        case WM_DESTROY:
            // Where the window was, for the settings once the loop has ended.
            lastPlacement = PlacementOf(window);
            formWindows.reset();
            form = nullptr;
            frame = nullptr;
            if (inLoop) {
                PostQuitMessage(0);
            }
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void Win32Toolkit::BringForward() {
    if (frame == nullptr) {
        return;
    }
    if (IsIconic(frame)) {
        ShowWindow(frame, SW_RESTORE);
    }
    // The dialog in front, or the main window; a message box over it comes with it.
    ModalContext* top = modals.empty() ? nullptr : modals.back();
    HWND target = top != nullptr && top->window != nullptr ? top->window : frame;
    if (!IsWindowVisible(target)) {
        return;  // between two start-up dialogs: the next one comes forward by itself
    }
    HWND popup = GetLastActivePopup(target);
    if (popup == nullptr || !IsWindowVisible(popup)) {
        popup = target;
    }
    SetForegroundWindow(popup);
    // The window comes back with its focus control, the default button of a dialog that has
    // one: the keys go on where they went.
    if (popup == target) {
        ControlWindows* windows = top != nullptr ? top->windows.get() : formWindows.get();
        if (windows != nullptr) {
            windows->ApplyFocus();
        }
    }
}

void Win32Toolkit::CreateMainWindow(FormView& formView, const std::string& caption) {
    view = &formView;
    icon = AppIcon(ownIcon);
    menu = BuildMenu();
    const DialogTemplate& source = formView.Controls().Template();
    DWORD frameStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    if (CanGrow(source)) {
        frameStyle |= WS_THICKFRAME | WS_MAXIMIZEBOX;
    }
    lastPlacement.reset();
    showMaximised = false;
    leastFrame = {0, 0};
    frame =
        CreateWindowExA(WS_EX_CONTROLPARENT, kFrameClass, caption.c_str(), frameStyle,
                        CW_USEDEFAULT, CW_USEDEFAULT, 400, 300, nullptr, menu, Instance(), this);
    if (frame == nullptr) {
        return;
    }
    SendMessageA(frame, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    SendMessageA(frame, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));

    // Of the shortcut table, only the keys of commands the view acts on: the others would
    // take keys away from the controls and do nothing.
    std::vector<ACCEL> keys;
    for (const Accelerator& a : MainAccelerators()) {
        if (formView.HasCommand(a.command)) {
            keys.push_back({AcceleratorFlags(a.modifiers), static_cast<WORD>(a.virtualKey),
                            static_cast<WORD>(a.command)});
        }
    }
    if (!keys.empty()) {
        accelerators = CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
    }

    form = CreateDialogIndirectParamA(Instance(), InMemoryTemplate(source), frame, FormProc,
                                      reinterpret_cast<LPARAM>(this));
    if (form == nullptr) {
        return;
    }
    RECT area;
    GetWindowRect(form, &area);
    RECT outer{0, 0, area.right - area.left, area.bottom - area.top};
    AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongA(frame, GWL_STYLE)), TRUE,
                       static_cast<DWORD>(GetWindowLongA(frame, GWL_EXSTYLE)));
    if (CanGrow(source)) {
        leastFrame = {outer.right - outer.left, outer.bottom - outer.top};
    }
    SetWindowPos(frame, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(form, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(form, SW_SHOW);
}

namespace {

// Adds a monitor's work area to the list in `data`, the primary's first.
BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    auto& found = *reinterpret_cast<std::vector<PixelRect>*>(data);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& w = info.rcWork;
        PixelRect area{w.left, w.top, w.right - w.left, w.bottom - w.top};
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0) {
            found.insert(found.begin(), area);
        } else {
            found.push_back(area);
        }
    }
    return TRUE;
}

// The monitors' work areas, the primary's first.
std::vector<PixelRect> WorkAreas() {
    std::vector<PixelRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    return areas;
}

// The window placement functions count from the primary work area's corner; the settings
// keep screen coordinates.
POINT WorkspaceOrigin() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    POINT origin{0, 0};
    if (GetMonitorInfoA(MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY), &info)) {
        origin = {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
    }
    return origin;
}

}  // namespace

std::optional<WindowPlacement> Win32Toolkit::PlacementOf(HWND window) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    if (window == nullptr || !GetWindowPlacement(window, &p)) {
        return std::nullopt;
    }
    const POINT origin = WorkspaceOrigin();
    const RECT& r = p.rcNormalPosition;
    // A window minimised from maximised comes back maximised.
    const bool maximised = p.showCmd == SW_SHOWMAXIMIZED ||
                           (p.showCmd == SW_SHOWMINIMIZED && (p.flags & WPF_RESTORETOMAXIMIZED));
    return WindowPlacement{r.left + origin.x, r.top + origin.y, r.right - r.left, r.bottom - r.top,
                           maximised};
}

std::optional<WindowPlacement> Win32Toolkit::MainWindowPlacement() const {
    return frame != nullptr ? PlacementOf(frame) : lastPlacement;
}

void Win32Toolkit::PlaceMainWindow(const WindowPlacement& wanted) {
    if (frame == nullptr) {
        return;
    }
    RECT now;
    GetWindowRect(frame, &now);
    const bool grows = leastFrame.cx > 0;
    // A window of fixed size only moves.
    const int leastWidth = grows ? leastFrame.cx : now.right - now.left;
    const int leastHeight = grows ? leastFrame.cy : now.bottom - now.top;
    WindowPlacement fitted = wanted;
    if (!grows) {
        fitted.width = leastWidth;
        fitted.height = leastHeight;
        fitted.maximized = false;
    }
    fitted = FitOnScreens(fitted, WorkAreas(), leastWidth, leastHeight);
    const POINT origin = WorkspaceOrigin();
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    p.showCmd = SW_HIDE;  // shown by ShowMainWindow
    p.rcNormalPosition = {fitted.left - origin.x, fitted.top - origin.y,
                          fitted.left - origin.x + fitted.width,
                          fitted.top - origin.y + fitted.height};
    SetWindowPlacement(frame, &p);
    showMaximised = fitted.maximized;
}

void Win32Toolkit::SetMainCaption(const std::string& caption) {
    if (frame != nullptr) {
        SetWindowTextA(frame, caption.c_str());
    }
}

void Win32Toolkit::ShowMainWindow() {
    if (frame == nullptr) {
        return;
    }
    ShowWindow(frame, showMaximised ? SW_SHOWMAXIMIZED : SW_SHOW);
    UpdateWindow(frame);
    SetForegroundWindow(frame);
    if (formWindows) {
        formWindows->ApplyFocus();
    }
    if (onMainWindowShown) {
        onMainWindowShown();
    }
}

int Win32Toolkit::RunMessageLoop() {
    if (quitRequested) {
        DropQuit();
        return quitCode;  // asked to end before the loop began
    }
    if (frame == nullptr || !IsWindowVisible(frame)) {
        return 0;
    }
    inLoop = true;
    MSG msg;
    int code = 0;
    for (;;) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            code = got == 0 ? static_cast<int>(msg.wParam) : 0;
            break;
        }
        if (frame != nullptr && accelerators != nullptr &&
            TranslateAcceleratorA(frame, accelerators, &msg)) {
            continue;
        }
        if (form != nullptr && IsDialogMessageA(form, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    inLoop = false;
    return quitRequested ? quitCode : code;
}

void Win32Toolkit::PostQuit(int exitCode) {
    quitRequested = true;
    quitCode = exitCode;
    PostQuitMessage(exitCode);
}

void Win32Toolkit::CloseMainWindow() {
    if (frame != nullptr) {
        closingByProgram = true;
        SendMessageA(frame, WM_CLOSE, 0, 0);
        closingByProgram = false;
    }
}

void Win32Toolkit::DestroyMainWindow() {
    if (frame != nullptr) {
        closingByProgram = true;
        DestroyWindow(frame);  // the menu and the form go with it
        closingByProgram = false;
        menu = nullptr;
    }
    if (menu != nullptr) {
        DestroyMenu(menu);
        menu = nullptr;
    }
    formWindows.reset();
    form = nullptr;
    if (accelerators != nullptr) {
        DestroyAcceleratorTable(accelerators);
        accelerators = nullptr;
    }
    if (icon != nullptr && ownIcon) {
        DestroyIcon(icon);
    }
    icon = nullptr;
    view = nullptr;
}

}  // namespace qv::win32

#include "framework/win32/Win32ShadedButton.h"

#include <windowsx.h>

#include "framework/win32/GdiCanvas.h"

namespace qv::win32 {
namespace {

ShadedButtonHost::Point PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Calls `visit` for every window of `window`'s dialog group after it, in the order the
// dialog manager walks the group, until the walk comes back to `window` or ends.
template <typename Visit>
void WalkGroup(HWND window, Visit visit) {
    HWND parent = GetParent(window);
    if (parent == nullptr) {
        return;
    }
    HWND first = nullptr;
    for (HWND next = GetNextDlgGroupItem(parent, window, FALSE); next != nullptr && next != window;
         next = GetNextDlgGroupItem(parent, next, FALSE)) {
        // A walk that started from a window it skips (hidden or disabled) never comes back
        // to it: stop when it comes round again.
        if (next == first) {
            break;
        }
        if (first == nullptr) {
            first = next;
        }
        if (!visit(next)) {
            break;
        }
    }
}

}  // namespace

Win32ShadedButton::Win32ShadedButton(HWND window) : CustomWindowHost(window) {}

Win32ShadedButton::~Win32ShadedButton() {
    if (model != nullptr) {
        model->SetHost(nullptr);
    }
}

void Win32ShadedButton::Bind(ControlState& bound, std::function<void()> onClick) {
    control = &bound;
    clicked = std::move(onClick);
    auto* next = dynamic_cast<ShadedButton*>(bound.custom);
    if (next != model) {
        if (model != nullptr) {
            model->SetHost(nullptr);
        }
        model = next;
        if (model != nullptr) {
            model->SetHost(this);
        }
    }

    // The model draws the whole face: the window must stay owner-drawn whatever type it
    // was given, a default push button type telling us it is the default.
    HWND window = Window();
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    isDefault = (bound.source != nullptr && (bound.source->style & cs::kDefault) != 0) ||
                (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if ((style & BS_TYPEMASK) != BS_OWNERDRAW) {
        SetWindowLongPtrA(window, GWL_STYLE, (style & ~LONG_PTR{BS_TYPEMASK}) | BS_OWNERDRAW);
    }
    // A dialog that already has a default push button says which one it is. One that has
    // none (it names IDOK, or a control it does not have) is told of ours: the dialog
    // manager does not find an owner-drawn default button by itself, and Enter would go
    // astray.
    if (HWND parent = GetParent(window)) {
        const LRESULT defId = SendMessageA(parent, DM_GETDEFID, 0, 0);
        if (HIWORD(defId) == DC_HASDEFID) {
            if (GetDlgItem(parent, LOWORD(defId)) != nullptr) {
                isDefault = LOWORD(defId) == GetDlgCtrlID(window);
            } else if (isDefault) {
                SendMessageA(parent, DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID(window)), 0);
            }
        }
    }
    Repaint();
}

void Win32ShadedButton::Detach() {
    if (model != nullptr) {
        model->SetHost(nullptr);
        model = nullptr;
    }
    control = nullptr;
    clicked = nullptr;
}

bool Win32ShadedButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    *result = 0;
    switch (message) {
        case WM_GETDLGCODE:
            // An owner-drawn button is no push button to the dialog manager unless it says
            // so: Enter and the default frame depend on it. DLGC_BUTTON keeps the mnemonic.
            if (model == nullptr || model->Kind() == ButtonKind::Push) {
                *result = DLGC_BUTTON | (isDefault ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
            } else {
                *result = DLGC_BUTTON;
            }
            return true;
        case BM_SETSTYLE: {
            // The dialog manager moves the default look with this; the type stays
            // owner-drawn.
            isDefault = (wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
            Default(message, (wParam & ~WPARAM{BS_TYPEMASK}) | BS_OWNERDRAW, lParam);
            if (lParam != 0) {
                Repaint();
            }
            return true;
        }
        default:
            break;
    }
    if (model == nullptr) {
        return false;
    }
    switch (message) {
        case WM_ERASEBKGND:
            *result = model->OnEraseBackground() ? 1 : 0;
            return true;
        case WM_LBUTTONDOWN:
            model->OnLeftButtonDown(PointOf(lParam));
            return true;
        case WM_LBUTTONUP:
            model->OnLeftButtonUp(PointOf(lParam));
            return true;
        case WM_LBUTTONDBLCLK:
            model->OnDoubleClick(PointOf(lParam));
            return true;
        case WM_MOUSEMOVE:
            // The model tracks the pushed look while captured; the button's own tracking
            // would fight it.
            model->OnMouseMove(PointOf(lParam));
            return true;
        case WM_MOUSELEAVE:
            if (leaveRequested) {
                leaveRequested = false;
                model->OnMouseLeave();
            }
            return true;
        case WM_KILLFOCUS:
            model->OnKillFocus();
            return false;
        case WM_CAPTURECHANGED:
            // Another window took the mouse while the button was held (a message box, a
            // drag elsewhere): it pops out, and the release then clicks nothing.
            if (reinterpret_cast<HWND>(lParam) != Window() && pushed) {
                pushed = false;
                Repaint();
            }
            return false;
        case WM_ENABLE:
            Repaint();
            return false;
        case WM_KEYDOWN:
            if (wParam != VK_SPACE) {
                return false;
            }
            // Bit 30: the key was already down (auto-repeat).
            if ((lParam & (1 << 30)) == 0) {
                model->OnKeyDown(VK_SPACE);
            }
            return true;
        case WM_KEYUP:
            if (wParam != VK_SPACE) {
                return false;
            }
            model->OnKeyUp(VK_SPACE);
            return true;
        case BM_SETCHECK:
            model->SetCheck(wParam != 0 ? 1 : 0);
            return true;
        case BM_GETCHECK:
            *result = model->GetCheck();
            return true;
        case BM_GETSTATE:
            *result = (pushed ? BST_PUSHED : 0) | (GetFocus() == Window() ? BST_FOCUS : 0) |
                      (model->GetCheck() != 0 ? BST_CHECKED : 0);
            return true;
        case BM_SETSTATE:
            pushed = wParam != 0;
            Repaint();
            return true;
        case UncheckMessage:
            model->OnUncheck();
            return true;
        default:
            return false;
    }
}

bool Win32ShadedButton::OnParentMessage(UINT message, WPARAM, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) {
        return false;
    }
    const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (item == nullptr || item->CtlType != ODT_BUTTON) {
        return false;
    }
    Draw(*item);
    *result = TRUE;
    return true;
}

DrawItemState Win32ShadedButton::StateNow() const {
    RECT client{};
    GetClientRect(Window(), &client);
    DrawItemState state;
    state.item = {0, 0, client.right, client.bottom};
    state.selected = pushed;
    state.disabled = IsWindowEnabled(Window()) == FALSE;
    state.focus = GetFocus() == Window();
    state.defaultButton = isDefault;
    return state;
}

void Win32ShadedButton::Draw(const DRAWITEMSTRUCT& item) {
    const int width = item.rcItem.right - item.rcItem.left;
    const int height = item.rcItem.bottom - item.rcItem.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Composed off-screen and copied in one step: the face never flickers through its
    // layers.
    HDC memory = CreateCompatibleDC(item.hDC);
    HBITMAP bitmap = memory != nullptr ? CreateCompatibleBitmap(item.hDC, width, height) : nullptr;
    if (bitmap == nullptr) {
        if (memory != nullptr) {
            DeleteDC(memory);
        }
        return;
    }
    HGDIOBJ previous = SelectObject(memory, bitmap);
    bool drawn = true;
    if (model == nullptr) {
        DrawPlain(memory, {0, 0, width, height});
    } else {
        GdiCanvas canvas(memory, {width, height});
        DrawItemState state = StateNow();
        state.item = {0, 0, width, height};
        state.disabled = state.disabled || (item.itemState & ODS_DISABLED) != 0;
        drawn = model->Draw(canvas, state, DesktopColours());
    }
    // A drawing the model refused (its pushed look was out of step) has been asked for
    // again: keep what is on the screen until then.
    if (drawn) {
        BitBlt(item.hDC, item.rcItem.left, item.rcItem.top, width, height, memory, 0, 0, SRCCOPY);
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

void Win32ShadedButton::DrawPlain(HDC dc, const Rect& item) {
    const SystemColours colours = DesktopColours();
    GdiCanvas canvas(dc, {item.right, item.bottom});
    canvas.FillRect(item, colours.face);
    canvas.DrawEdge(item, true, colours);
    char text[256] = {};
    GetWindowTextA(Window(), text, sizeof text);
    canvas.DrawText(text, item, dt::kSingleLine | dt::kVCenter | dt::kCenter, colours.buttonText);
}

Size Win32ShadedButton::WindowSize() const {
    RECT r{};
    GetWindowRect(Window(), &r);
    return {r.right - r.left, r.bottom - r.top};
}

SystemColours Win32ShadedButton::Colours() const {
    return DesktopColours();
}

bool Win32ShadedButton::HasCapture() const {
    return GetCapture() == Window();
}

void Win32ShadedButton::SetCapture() {
    ::SetCapture(Window());
}

void Win32ShadedButton::ReleaseCapture() {
    if (GetCapture() == Window()) {
        ::ReleaseCapture();
    }
}

void Win32ShadedButton::TakeFocus() {
    if (GetFocus() != Window()) {
        SetFocus(Window());
    }
}

bool Win32ShadedButton::RequestLeaveNotification() {
    TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, Window(), 0};
    if (TrackMouseEvent(&track) == FALSE) {
        return false;
    }
    leaveRequested = true;
    return true;
}

bool Win32ShadedButton::CancelLeaveNotification() {
    if (!leaveRequested) {
        return false;
    }
    leaveRequested = false;
    TRACKMOUSEEVENT track{sizeof track, TME_CANCEL | TME_LEAVE, Window(), 0};
    return TrackMouseEvent(&track) != FALSE;
}

bool Win32ShadedButton::IsButtonAt(Point point) const {
    POINT p{point.x, point.y};
    if (ClientToScreen(Window(), &p) == FALSE) {
        return false;
    }
    return WindowFromPoint(p) == Window();
}

std::optional<ShadedButtonHost::Point> Win32ShadedButton::PointerPosition() const {
    POINT p{};
    if (GetCursorPos(&p) == FALSE || ScreenToClient(Window(), &p) == FALSE) {
        return std::nullopt;
    }
    return Point{p.x, p.y};
}

void Win32ShadedButton::Repaint() {
    InvalidateRect(Window(), nullptr, TRUE);
}

void Win32ShadedButton::NotifyClick() {
    if (clicked) {
        // A copy: the command may destroy this window, and with it this host.
        std::function<void()> run = clicked;
        run();
    }
}

std::vector<ShadedButton*> Win32ShadedButton::GroupButtons() {
    std::vector<ShadedButton*> buttons;
    WalkGroup(Window(), [&buttons](HWND other) {
        if (auto* host = dynamic_cast<Win32ShadedButton*>(CustomWindowHost::Of(other))) {
            if (host->model != nullptr) {
                buttons.push_back(host->model);
            }
        }
        return true;
    });
    return buttons;
}

void Win32ShadedButton::PostUncheck(ShadedButton& button) {
    WalkGroup(Window(), [&button](HWND other) {
        auto* host = dynamic_cast<Win32ShadedButton*>(CustomWindowHost::Of(other));
        if (host != nullptr && host->model == &button) {
            PostMessageA(other, UncheckMessage, 0, 0);
            return false;
        }
        return true;
    });
}

}  // namespace qv::win32

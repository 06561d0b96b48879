#include "framework/win32/Win32WebLink.h"

#include <windowsx.h>

#include "framework/win32/GdiCanvas.h"

namespace qv::win32 {
namespace {

// The static control's alignment as the model's text layout flags.
unsigned TextFormatOf(LONG_PTR style) {
    unsigned format = dt::kLeft;
    if ((style & SS_TYPEMASK) == SS_CENTER) {
        format = dt::kCenter;
    } else if ((style & SS_TYPEMASK) == SS_RIGHT) {
        format = dt::kRight;
    }
    if ((style & SS_CENTERIMAGE) != 0) {
        format |= dt::kVCenter;
    }
    return format;
}

}  // namespace

Win32WebLink::Win32WebLink(HWND window) : CustomWindowHost(window) {}

Win32WebLink::~Win32WebLink() {
    Detach();
}

void Win32WebLink::Bind(ControlState& control, std::function<void()>) {
    auto* next = dynamic_cast<WebLinkLabel*>(control.custom);
    if (next == model) {
        return;
    }
    if (model != nullptr) {
        model->SetHost(nullptr);
    }
    model = next;
    if (model != nullptr) {
        model->SetTextFormat(TextFormatOf(GetWindowLongPtrA(Window(), GWL_STYLE)));
        // The font, the fitted size and the cursor follow.
        model->SetHost(this);
    }
}

void Win32WebLink::Detach() {
    if (model != nullptr) {
        model->SetHost(nullptr);  // releases a capture it holds
        model = nullptr;
    }
    if (ownFont != nullptr) {
        // The window is going; nothing draws with the font any more.
        DeleteObject(ownFont);
        ownFont = nullptr;
    }
}

bool Win32WebLink::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (model == nullptr) {
        return false;
    }
    switch (message) {
        case WM_MOUSEMOVE:
            *result = Default(message, wParam, lParam);
            model->OnMouseMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            return true;
        case WM_LBUTTONUP: {
            *result = Default(message, wParam, lParam);
            RECT client{};
            GetClientRect(Window(), &client);
            const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            if (PtInRect(&client, p) != FALSE) {
                model->OnClick();
            }
            return true;
        }
        case WM_CAPTURECHANGED:
            *result = Default(message, wParam, lParam);
            if (reinterpret_cast<HWND>(lParam) != Window()) {
                model->OnCaptureLost();
            }
            return true;
        case WM_SETFONT: {
            // A font given after ours (the dialog's, set late): the label keeps its own
            // copy of it, underlined as before, and fits the text again.
            auto given = reinterpret_cast<HFONT>(wParam);
            if (ownFont == nullptr || given == ownFont) {
                return false;
            }
            LOGFONTA current{};
            GetObjectA(ownFont, sizeof current, &current);
            HFONT made = CreateUnderlinedFont(given, current.lfUnderline != 0);
            if (made == nullptr) {
                return false;
            }
            *result = Default(message, reinterpret_cast<WPARAM>(made), lParam);
            DeleteObject(ownFont);
            ownFont = made;
            model->FitWindowToText();
            return true;
        }
        case WM_SETCURSOR:
            if (model->OnSetCursor()) {
                *result = TRUE;
                return true;
            }
            return false;
        default:
            return false;
    }
}

bool Win32WebLink::OnParentMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
    switch (message) {
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(
                dc, model != nullptr ? model->ColourForDrawing() : GetSysColor(COLOR_WINDOWTEXT));
            SetBkMode(dc, TRANSPARENT);
            // No background: the parent's shows through.
            *result = reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
            return true;
        }
        case WM_COMMAND:
            // Clicks reach the model from the label itself (a release over it); the static's
            // own notification is no command of the dialog's.
            if (HIWORD(wParam) == STN_CLICKED || HIWORD(wParam) == STN_DBLCLK) {
                *result = 0;
                return true;
            }
            return false;
        default:
            return false;
    }
}

Rect Win32WebLink::WindowRect() const {
    RECT r{};
    GetWindowRect(Window(), &r);
    MapWindowPoints(nullptr, GetParent(Window()), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right, r.bottom};
}

void Win32WebLink::MoveWindow(const Rect& r) {
    SetWindowPos(Window(), nullptr, r.left, r.top, r.Width(), r.Height(),
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32WebLink::SetText(const std::string& text) {
    SetWindowTextA(Window(), text.c_str());
}

HFONT Win32WebLink::FontToCopy() const {
    // The font the parent gave the label; once it has ours, the parent's own.
    auto current = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
    if (current != nullptr && current != ownFont) {
        return current;
    }
    if (HWND parent = GetParent(Window())) {
        if (auto parentFont = reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0))) {
            return parentFont;
        }
    }
    return ownFont;  // null: the default GUI font
}

void Win32WebLink::UseOwnFont(bool underline) {
    HFONT made = CreateUnderlinedFont(FontToCopy(), underline);
    if (made == nullptr) {
        return;
    }
    SendMessageA(Window(), WM_SETFONT, reinterpret_cast<WPARAM>(made), FALSE);
    if (ownFont != nullptr) {
        DeleteObject(ownFont);
    }
    ownFont = made;
    Repaint(true);
}

Size Win32WebLink::TextExtent(const std::string& text, bool) {
    HDC dc = GetDC(Window());
    if (dc == nullptr) {
        return {};
    }
    auto font = reinterpret_cast<HFONT>(SendMessageA(Window(), WM_GETFONT, 0, 0));
    const Size extent = MeasureText(dc, font, text);
    ReleaseDC(Window(), dc);
    return extent;
}

void Win32WebLink::Repaint(bool now) {
    // The label has no background of its own: repaint the parent under it, which paints
    // the label again on top.
    const UINT flags =
        RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | (now ? RDW_UPDATENOW | RDW_ERASENOW : 0);
    HWND parent = GetParent(Window());
    if (parent == nullptr) {
        RedrawWindow(Window(), nullptr, nullptr, flags);
        return;
    }
    const Rect r = WindowRect();
    const RECT area{r.left, r.top, r.right, r.bottom};
    RedrawWindow(parent, &area, nullptr, flags);
}

bool Win32WebLink::HasCapture() const {
    return GetCapture() == Window();
}

void Win32WebLink::SetCapture() {
    ::SetCapture(Window());
}

void Win32WebLink::ReleaseCapture() {
    if (GetCapture() == Window()) {
        ::ReleaseCapture();
    }
}

bool Win32WebLink::LoadPointingCursor() {
    hand = LoadCursor(nullptr, IDC_HAND);
    return hand != nullptr;
}

void Win32WebLink::ShowPointingCursor() {
    if (hand != nullptr) {
        SetCursor(hand);
    }
}

void Win32WebLink::PlayExclamation() {
    MessageBeep(MB_ICONEXCLAMATION);
}

}  // namespace qv::win32

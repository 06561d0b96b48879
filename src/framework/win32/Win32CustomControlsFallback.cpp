// Plain stand-ins for the custom control windows, for builds without them: a shaded button
// is an ordinary push button that runs its command, a web link label an ordinary static.
#include <map>

#include "framework/win32/Win32CustomControls.h"

namespace qv::win32 {
namespace {

// The parent of hosted buttons is subclassed once: it runs a button's command when the button
// reports a click, in place of the toolkit's own routing.
constexpr const char* kPreviousProcProperty = "QuorvexFallbackProc";
constexpr const char* kButtonsProperty = "QuorvexFallbackButtons";

using Buttons = std::map<HWND, std::function<void()>>;

LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto previous = reinterpret_cast<WNDPROC>(GetPropA(window, kPreviousProcProperty));
    auto* buttons = static_cast<Buttons*>(GetPropA(window, kButtonsProperty));
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && buttons != nullptr) {
        auto it = buttons->find(reinterpret_cast<HWND>(lParam));
        if (it != buttons->end()) {
            std::function<void()> clicked = it->second;  // may outlive the window
            clicked();
            return 0;
        }
    }
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        RemovePropA(window, kPreviousProcProperty);
        RemovePropA(window, kButtonsProperty);
        delete buttons;
    }
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

}  // namespace

void HostCustomControl(HWND window, ControlState& control, std::function<void()> clicked) {
    if (control.kind != ControlKind::PushButton) {
        return;  // the static stays a plain static
    }
    HWND parent = GetParent(window);
    auto* buttons = static_cast<Buttons*>(GetPropA(parent, kButtonsProperty));
    if (buttons == nullptr) {
        buttons = new Buttons;
        SetPropA(parent, kButtonsProperty, buttons);
        LONG_PTR previous =
            SetWindowLongPtrA(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ParentProc));
        SetPropA(parent, kPreviousProcProperty, reinterpret_cast<HANDLE>(previous));
    }
    (*buttons)[window] = std::move(clicked);
    // An ordinary push button, keeping its notifications; the default one is the dialog's
    // default button, which Enter presses.
    DWORD style = static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE));
    bool isDefault = (control.source->style & cs::kDefault) != 0;
    SendMessageA(window, BM_SETSTYLE,
                 (style & BS_NOTIFY) | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), TRUE);
    if (isDefault) {
        SendMessageA(parent, DM_SETDEFID, static_cast<WPARAM>(control.id), 0);
    }
}

bool HandleCustomControlMessage(HWND, UINT, WPARAM, LPARAM, LRESULT*) {
    return false;
}

}  // namespace qv::win32

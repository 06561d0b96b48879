/*
 * Gives each custom control window a host chosen by its model's type and forwards the parent's
 * messages to that host. HostCustomControl installs a host once per window and then binds the
 * control's model and command to it; HandleCustomControlMessage finds which control a parent
 * message concerns and lets its host answer.
 */
#include "framework/win32/Win32CustomControls.h"

#include "framework/win32/CustomWindowHost.h"
#include "framework/win32/Win32ShadedButton.h"
#include "framework/win32/Win32WebLink.h"

namespace qv::win32 {

void HostCustomControl(HWND window, ControlState& control, std::function<void()> clicked) {
    if (window == nullptr || control.custom == nullptr) {
        return;
    }
    // A window that already has a host keeps it and is only bound again.
    CustomWindowHost* host = CustomWindowHost::Of(window);
    if (host == nullptr) {
        if (dynamic_cast<ShadedButton*>(control.custom) != nullptr) {
            host = new Win32ShadedButton(window);
        } else if (dynamic_cast<WebLinkLabel*>(control.custom) != nullptr) {
            host = new Win32WebLink(window);
        } else {
            // A model of any other type gets no host.
            return;
        }
        // Installed before the model meets it: binding already paints, and the parent's
        // colour and drawing requests must find the host.
        if (!CustomWindowHost::Install(window, host)) {
            return;
        }
    }
    host->Bind(control, std::move(clicked));
}

bool HandleCustomControlMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT* result) {
    HWND about = nullptr;
    // WM_DRAWITEM names the control in its struct; the colour and command messages name it in
    // lParam.
    switch (message) {
        case WM_DRAWITEM:
            if (const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) {
                about = item->hwndItem;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_COMMAND:
            about = reinterpret_cast<HWND>(lParam);
            break;
        default:
            return false;
    }
    // Only direct children of this parent are answered for.
    if (about == nullptr || GetParent(about) != parent) {
        return false;
    }
    CustomWindowHost* host = CustomWindowHost::Of(about);
    if (host == nullptr) {
        return false;
    }
    LRESULT answer = 0;
    // When the host declines, `result` is left untouched.
    if (!host->OnParentMessage(message, wParam, lParam, &answer)) {
        return false;
    }
    if (result != nullptr) {
        *result = answer;
    }
    return true;
}

}  // namespace qv::win32

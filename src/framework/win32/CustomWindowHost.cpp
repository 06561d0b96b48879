#include "framework/win32/CustomWindowHost.h"

#include <commctrl.h>

namespace qv::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 0x5156;  // "QV"
// Where a window keeps its host for the parent's messages about it (GetWindowSubclass is
// exported by ordinal only in some comctl32 import libraries).
constexpr const char* kHostProperty = "QuorvexCustomHost";

}  // namespace

bool CustomWindowHost::Install(HWND window, CustomWindowHost* host) {
    if (SetWindowSubclass(window, Procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(host)) ==
        FALSE) {
        delete host;
        return false;
    }
    SetPropA(window, kHostProperty, host);
    return true;
}

CustomWindowHost* CustomWindowHost::Of(HWND window) {
    if (window == nullptr) {
        return nullptr;
    }
    return static_cast<CustomWindowHost*>(GetPropA(window, kHostProperty));
}

LRESULT CustomWindowHost::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK CustomWindowHost::Procedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* host = reinterpret_cast<CustomWindowHost*>(data);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, Procedure, kSubclassId);
        RemovePropA(window, kHostProperty);
        host->Detach();
        // A command run from one of this window's messages may destroy it: the host then
        // goes when that message is done.
        if (host->depth == 0) {
            delete host;
        } else {
            host->destroyed = true;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }
    if (host->destroyed) {
        return DefSubclassProc(window, message, wParam, lParam);
    }
    ++host->depth;
    LRESULT result = 0;
    const bool handled = host->OnMessage(message, wParam, lParam, &result);
    --host->depth;
    if (host->destroyed) {
        if (host->depth == 0) {
            delete host;
        }
        return handled ? result : 0;
    }
    return handled ? result : DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace qv::win32

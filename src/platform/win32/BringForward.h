#pragma once

#include <windows.h>

namespace qv {

// How a later start asks the running copy to come forward: it sends this registered message
// to the running copy's main window, which activates its own dialog in front (or itself) with
// that window's focus control, and answers kBringForwardAnswer. A window can only give the
// keyboard back to its own controls; from outside, a hidden main window would take it.
inline UINT BringForwardMessage() {
    static const UINT message = RegisterWindowMessageA("Quorvex.BringForward");
    return message;
}

inline constexpr LRESULT kBringForwardAnswer = 0x5156;  // "QV"

}  // namespace qv

#pragma once

#include <windows.h>

#include <functional>

#include "framework/ControlSet.h"

namespace qv::win32 {

// The Win32 widgets of the custom controls: a BS_OWNERDRAW button that shows a shaded
// button model, and a subclassed SS_NOTIFY static that shows a web link label model. The
// toolkit creates the windows from the templates; these functions make them show and drive
// the model bound to their control, and answer the parent messages meant for them.

// Hosts the model bound to `control` (control.custom, not null) in `window`, which the
// toolkit made from the control's template: a button for a shaded button, a static for a web
// link label. `clicked` runs the control's command (the toolkit routes it as a click on the
// control's id). The host lives until the window is destroyed.
void HostCustomControl(HWND window, ControlState& control, std::function<void()> clicked);

// Answers a message sent to a dialog or form about one of its hosted custom controls
// (WM_DRAWITEM, WM_CTLCOLORSTATIC, ...). Returns true when handled, with the answer the
// dialog procedure must give in `result` (for WM_CTLCOLORSTATIC a brush).
bool HandleCustomControlMessage(HWND parent, UINT message, WPARAM wParam, LPARAM lParam,
                                LRESULT* result);

}  // namespace qv::win32

#pragma once

#include "framework/win32/WinApi.h"

#include <functional>

#include "framework/ControlSet.h"

namespace qv::win32 {

// What a custom control's window holds besides the platform's own control: the model's side
// of the window, installed as a subclass (comctl32's SetWindowSubclass) and freed when the
// window goes (WM_NCDESTROY).
class CustomWindowHost {
public:
    explicit CustomWindowHost(HWND window) : window(window) {}
    virtual ~CustomWindowHost() = default;
    CustomWindowHost(const CustomWindowHost&) = delete;
    CustomWindowHost& operator=(const CustomWindowHost&) = delete;

    // Subclasses `window` with `host`, which it then owns. False (and `host` deleted) when
    // the window cannot be subclassed.
    static bool Install(HWND window, CustomWindowHost* host);
    // The host of `window`; null when it has none.
    static CustomWindowHost* Of(HWND window);

    HWND Window() const { return window; }

    // Meets the model bound to `control` (again, when the toolkit hosts the window twice).
    virtual void Bind(ControlState& control, std::function<void()> clicked) = 0;
    // A message to the window. True when handled, with its answer in `result`; otherwise
    // the platform's control handles it.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    // A message to the parent about this window (WM_DRAWITEM, WM_CTLCOLORSTATIC, ...).
    virtual bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) = 0;
    // The window is going: let go of the model and of everything held for the window.
    virtual void Detach() = 0;

protected:
    // The platform control's own handling of a message.
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR data);

    HWND window;
    int depth = 0;           // messages of this window being handled right now
    bool destroyed = false;  // WM_NCDESTROY came while a message was being handled
};

}  // namespace qv::win32

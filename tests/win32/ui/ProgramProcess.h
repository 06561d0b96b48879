#pragma once

// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the rest.
#include <initializer_list>
#include <string>

#include "support/TempRoot.h"

namespace qv::test {

// build\quorvex.exe, beside the tests' folder build\tests.
std::string ProgramPath();

// quorvex.exe started as a process of its own, its outputs in files; ended at the end of the
// test if it still runs.
class ProgramRun {
public:
    // Starts the program with `args`; QUORVEX_ROOT is `root` when given, else unset.
    ProgramRun(const std::string& args, const std::string& root);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The exit code, or 99 when the program did not end within `ms`.
    DWORD Wait(DWORD ms = 30000);
    std::string Out();
    std::string Err();
    DWORD Id() const { return process.dwProcessId; }

    bool started = false;

private:
    TempRoot outputs;
    PROCESS_INFORMATION process{};
};

// Waits until `done` holds, checking every 20 ms, for up to `ms`; whether it came to hold.
template <typename Condition>
bool WaitFor(Condition done, DWORD ms) {
    for (DWORD waited = 0; !done(); waited += 20) {
        if (waited >= ms) {
            return false;
        }
        Sleep(20);
    }
    return true;
}

// Keys pressed on the keyboard (SendInput): they go where the keyboard goes, to the focus of
// the window in front. `key` with `modifiers` (VK_CONTROL, VK_MENU, VK_SHIFT) held down.
void PressKey(WORD key, std::initializer_list<WORD> modifiers = {});
// Types `text` (letters, digits and what a US keyboard makes with Shift) key by key.
void TypeKeys(const std::string& text);
// The window with the keyboard focus in the thread that owns `window`, or null.
HWND FocusOfThreadOf(HWND window);

// The template id of a dialog of ours, also in another process; 0 for a message box.
int TemplateOf(HWND dialog);

// The window of process `processId` the user can act on now: the visible, enabled top-level
// dialog or message box ("#32770"), or, with none, the visible main window. Waits up to `ms`
// for one other than `previous`; null when none came.
HWND ActiveWindowOf(DWORD processId, HWND previous, DWORD ms);

}  // namespace qv::test

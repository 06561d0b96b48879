#pragma once

// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the rest.
#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "app/CQuorvexApp.h"
#include "platform/Platform.h"
#include "support/AppFixture.h"
#include "support/TempRoot.h"

namespace qv::test {

// The user in front of the real windows: a CBT hook sees every dialog and message box the
// thread activates, and a timer acts on it once its loop runs, step by step from a script.
// Everything shown is recorded: "dialog N" for a dialog of ours, "message: TEXT | CAPTION"
// for a message box.
class Win32User {
public:
    using Action = std::function<void(HWND window)>;

    Win32User();
    ~Win32User();
    Win32User(const Win32User&) = delete;
    Win32User& operator=(const Win32User&) = delete;

    // The next window expected: dialog `templateId`, and what the user does in it.
    void ExpectDialog(int templateId, Action act);
    // The next window expected: a message box whose text contains `text`, answered `answer`
    // (IDOK, IDYES, ...).
    void ExpectMessage(const std::string& text, int answer);
    // The same, with what the user does in the box instead of a plain answer.
    void ExpectMessage(const std::string& text, Action act);
    // Dialog `templateId` may come up anywhere and closes by itself (a progress dialog that
    // may end before the user could see it): recorded when seen, never acted on.
    void AllowSelfClosing(int templateId) { selfClosing.insert(templateId); }
    bool Done() const { return steps.empty(); }

    std::vector<std::string> transcript;
    std::vector<std::string> errors;

private:
    struct Step {
        int templateId;  // 0: a message box
        std::string text;
        int answer;
        Action act;
    };
    static LRESULT CALLBACK CbtHook(int code, WPARAM wParam, LPARAM lParam);
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Act();

    HHOOK hook = nullptr;
    std::deque<Step> steps;
    std::deque<HWND> pending;
    std::set<HWND> seen;
    std::set<int> selfClosing;
};

// Ends the test program when a test hangs (a window nobody answers), rather than waiting
// forever.
class Watchdog {
public:
    explicit Watchdog(int seconds = 120);
    ~Watchdog();

private:
    static DWORD WINAPI Watch(void* self);
    int seconds;
    HANDLE stop = nullptr;
    HANDLE thread = nullptr;
};

// User input through the windows themselves.
void ClickButton(HWND dialog, int id);
// In the entry dialog, a click on "Also block the www. and m. forms" when it is ticked: the
// Add lists the name typed alone. For the tests of what an Add of one line does.
void NameTypedOnly(HWND dialog);
// Types `text` into edit `id` as keystrokes (WM_CHAR), after giving it the focus.
void TypeInto(HWND dialog, int id, const std::string& text);
// A first run's two dialogs: the disclaimer taken with OK, then `password` set with OK.
void ExpectFirstRun(Win32User& user, const std::string& password);
// Enter on the focused control, through the dialog's own loop.
void PressEnter(HWND dialog);
// A click, or a double-click, on line `line` of a list box, at the line's centre.
void ClickListLine(HWND list, int line);
void DoubleClickListLine(HWND list, int line);
// The keys of an accelerator table, in its order: flags (FVIRTKEY, FCONTROL, ...), key and
// command. None for no table.
using Keys = std::vector<std::tuple<int, int, int>>;
Keys OfferedKeys(HACCEL table);
// The keys the main window offers: Ctrl+F for Find, F3 for Find Next.
Keys FindKeys();
// The text of a window.
std::string TextOf(HWND window);
// The window class's name.
std::string ClassOf(HWND window);
// The text of a message box: its longest static text.
std::string MessageText(HWND box);
// Runs the thread's messages for `ms` milliseconds.
void Pump(int ms);
// Runs the thread's messages until `done` holds, for up to `ms` milliseconds; whether it
// came to hold.
bool PumpUntil(const std::function<bool()>& done, DWORD ms);

// A root of its own holding the hosts file `hosts`, the real platform over it with a fixed
// clock, a recording shell and cheap password hashing.
class Sandbox {
public:
    explicit Sandbox(const std::string& hosts);
    std::string Real(const std::string& systemPath);
    std::string Read(const std::string& systemPath);
    // The files under the root, sorted.
    std::vector<std::string> FileNames();

    TempRoot root;

private:
    std::unique_ptr<Platform> real;

public:
    TestPlatform platform;
};

// The lines of a scrambled file (the settings, the log), unscrambled, without their line ends.
std::vector<std::string> UnscrambledLines(const std::string& scrambled);
// `lines` of the settings without section "Main Window" (and a blank line before it): where
// the window was is the toolkit's own, the headless one has no screen. Whether it was there.
bool DropWindowPlace(std::vector<std::string>& lines);

// The whole program on the Win32 toolkit, started in-process over a sandbox.
class Win32Program {
public:
    explicit Win32Program(Platform& platform);
    ~Win32Program();

    // The program's whole run: start-up, the message loop with `inLoop` called once it runs,
    // and the teardown. The exit code.
    int Run(std::function<void()> inLoop);
    HWND Frame() const { return toolkit.Frame(); }
    HWND Form() const { return toolkit.Form(); }
    HWND Control(int id) const { return GetDlgItem(toolkit.Form(), id); }

    win32::Win32Toolkit toolkit;
    Win32User user;
    bool registry = false;
    InProcessInstanceGuard guard{registry};
    std::unique_ptr<CQuorvexApp> app;
};

}  // namespace qv::test

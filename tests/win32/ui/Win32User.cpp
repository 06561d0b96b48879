/*
 * Drives the program's real Win32 windows the way a user would, for tests. A CBT hook limited to
 * this thread notes each dialog-class window as it activates, and a timer then hands it to
 * Win32User::Act. Act matches the window against the steps queued by ExpectDialog and
 * ExpectMessage, strictly in order, records it in the transcript and runs the step's action or
 * answer; a window that matches nothing is logged as an error and dismissed. Win32Program runs the
 * app and, once the main window is shown, runs a script from a timer inside the app's own loop.
 * Sandbox gives the platform a temporary root that holds a hosts file.
 */
#include "Win32User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "hosts/CHostsFile.h"
#include "platform/Paths.h"
#include "res/Resource.h"

namespace qv::test {
namespace {

// The one Win32User that the hook and timer procedures report to; the latest constructed user
// takes over, and only that same user's destructor clears it.
Win32User* active = nullptr;

}  // namespace

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The text of a message box: its longest static text.
std::string MessageText(HWND box) {
    std::string text;
    for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (_stricmp(ClassOf(child).c_str(), "Static") == 0) {
            std::string candidate = TextOf(child);
            // Strictly longer wins, so among equal lengths the first is kept; a box with no static
            // text gives an empty string.
            if (candidate.size() > text.size()) {
                text = candidate;
            }
        }
    }
    return text;
}

Keys OfferedKeys(HACCEL table) {
    Keys keys;
    if (table == nullptr) {
        return keys;
    }
    // With a null buffer the call returns the entry count; a non-positive count leaves the vector
    // empty.
    const int count = CopyAcceleratorTableA(table, nullptr, 0);
    std::vector<ACCEL> entries(static_cast<size_t>(count > 0 ? count : 0));
    CopyAcceleratorTableA(table, entries.data(), count);
    for (const ACCEL& a : entries) {
        keys.emplace_back(a.fVirt, a.key, a.cmd);
    }
    return keys;
}

// The two find shortcuts as (flags, key, command) triples, in the same form OfferedKeys returns.
Keys FindKeys() {
    return {{FVIRTKEY | FCONTROL, 'F', res::kCmdFind}, {FVIRTKEY, VK_F3, res::kCmdFindNext}};
}

std::string TextOf(HWND window) {
    int size = GetWindowTextLengthA(window);
    // One extra char for the terminating null, then cut to the count actually copied, so a failed
    // read gives an empty string rather than trailing nulls.
    std::string text(static_cast<size_t>(size) + 1, '\0');
    int got = GetWindowTextA(window, text.data(), size + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

void Pump(int ms) {
    DWORD end = GetTickCount() + static_cast<DWORD>(ms);
    // The signed difference stays right across a GetTickCount wrap: with end = 5 and now =
    // 0xFFFFFFF0 it is 21, so pumping goes on.
    while (static_cast<int>(end - GetTickCount()) > 0) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(1);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        // Checked after each drain, so a condition that is already true returns after one pass;
        // the unsigned subtraction below is also wrap-safe.
        if (done()) {
            return true;
        }
        if (GetTickCount() - start >= ms) {
            return false;
        }
        // Sleeps up to 10 ms but wakes early when input arrives, instead of spinning.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void NameTypedOnly(HWND dialog) {
    HWND box = GetDlgItem(dialog, res::kWholeSiteCheck);
    ASSERT_NE(box, nullptr);
    // Clicks only when ticked, as a user would, so a second call leaves the box unticked.
    if (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) {
        ClickButton(dialog, res::kWholeSiteCheck);
    }
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

void ClickButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr) {
        ADD_FAILURE() << "no button " << id << " in \"" << TextOf(dialog) << "\"";
        return;
    }
    // Sent, not posted: if the click opens a modal dialog this returns only after that dialog
    // closes, and that dialog's own loop acts on the queued steps in the meantime.
    SendMessageA(button, BM_CLICK, 0, 0);
}

void TypeInto(HWND dialog, int id, const std::string& text) {
    HWND edit = GetDlgItem(dialog, id);
    if (edit == nullptr) {
        ADD_FAILURE() << "no edit " << id;
        return;
    }
    // Moving the focus into an edit selects its text, as Tab does: typing then replaces it.
    if (GetFocus() != edit) {
        // With lParam TRUE, wParam is taken as the control's handle.
        SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
    }
    for (char c : text) {
        if (c == '\n') {
            continue;  // Enter makes the line break
        }
        // The unsigned char cast keeps bytes above 127 from sign-extending; lParam 1 is a repeat
        // count of one.
        SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    }
}

void PressEnter(HWND) {
    HWND focus = GetFocus();
    // Posted to the focus window, so the keys take effect when a loop dispatches them; the key-up
    // lParam also sets the previous-state and transition bits.
    PostMessageA(focus, WM_KEYDOWN, VK_RETURN, 0x001C0001);
    PostMessageA(focus, WM_KEYUP, VK_RETURN, 0xC01C0001);
}

namespace {

LPARAM ListLineCentre(HWND list, int line) {
    // Scrolls the line to the top so its rectangle lies in the client area; a bad line fails the
    // expectation and yields the centre of an empty rectangle.
    SendMessageA(list, LB_SETTOPINDEX, line, 0);
    RECT item{};
    EXPECT_NE(SendMessageA(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

}  // namespace

void ClickListLine(HWND list, int line) {
    LPARAM at = ListLineCentre(list, line);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

void DoubleClickListLine(HWND list, int line) {
    LPARAM at = ListLineCentre(list, line);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
    // Down, up, double-click, up: the same order the system sends for a real double click.
    SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

Watchdog::Watchdog(int seconds) : seconds(seconds) {
    // A manual-reset event, unsignalled at first, which the destructor sets to end the wait.
    stop = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread = CreateThread(nullptr, 0, Watch, this, 0, nullptr);
}

DWORD WINAPI Watchdog::Watch(void* self) {
    auto* dog = static_cast<Watchdog*>(self);
    // Anything but the stop event within the time limit ends the whole process with exit code 3.
    if (WaitForSingleObject(dog->stop, static_cast<DWORD>(dog->seconds) * 1000) != WAIT_OBJECT_0) {
        fprintf(stderr, "watchdog: the test hung for %d seconds\n", dog->seconds);
        fflush(stderr);
        // Not abort(): its message box would wait for an answer too.
        TerminateProcess(GetCurrentProcess(), 3);
    }
    return 0;
}

Watchdog::~Watchdog() {
    SetEvent(stop);
    // Joining after the signal ensures Watch has returned before its handles and this object go
    // away.
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(stop);
}

Win32User::Win32User() {
    active = this;
    hook = SetWindowsHookExA(WH_CBT, CbtHook, nullptr, GetCurrentThreadId());
}

Win32User::~Win32User() {
    if (hook != nullptr) {
        UnhookWindowsHookEx(hook);
    }
    if (active == this) {
        active = nullptr;
    }
}

void Win32User::ExpectDialog(int templateId, Action act) {
    steps.push_back({templateId, "", 0, std::move(act)});
}

void Win32User::ExpectMessage(const std::string& text, int answer) {
    steps.push_back({0, text, answer, nullptr});
}

void Win32User::ExpectMessage(const std::string& text, Action act) {
    steps.push_back({0, text, 0, std::move(act)});
}

LRESULT CALLBACK Win32User::CbtHook(int code, WPARAM wParam, LPARAM lParam) {
    if (active != nullptr) {
        auto window = reinterpret_cast<HWND>(wParam);
        // Template dialogs and message boxes both have the dialog class "#32770"; seen keeps a
        // window that is activated again, for example when a nested dialog closes, from being
        // queued twice.
        if (code == HCBT_ACTIVATE && ClassOf(window) == "#32770" &&
            active->seen.insert(window).second) {
            // Acted on once its loop runs: a timer with a procedure is dispatched by every
            // loop, the dialog manager's own included.
            active->pending.push_back(window);
            // One timer per window, but each one drains the whole queue, so later timers may find
            // it empty.
            SetTimer(nullptr, 0, 10, OnTimer);
        } else if (code == HCBT_DESTROYWND) {
            // Forgetting destroyed windows lets a new window that reuses the handle be acted on.
            active->seen.erase(window);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK Win32User::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (active != nullptr) {
        active->Act();
    }
}

void Win32User::Act() {
    while (!pending.empty()) {
        HWND window = pending.front();
        pending.pop_front();
        if (!IsWindow(window)) {
            continue;
        }
        // The toolkit's property on our own dialogs; message boxes lack it and give 0.
        int templateId =
            static_cast<int>(reinterpret_cast<intptr_t>(GetPropA(window, "QuorvexTemplate")));
        std::string entry = templateId != 0
                                ? "dialog " + std::to_string(templateId)
                                : "message: " + MessageText(window) + " | " + TextOf(window);
        transcript.push_back(entry);
        bool matches = !steps.empty() && steps.front().templateId == templateId &&
                       (templateId != 0 || entry.find(steps.front().text) != std::string::npos);
        // Windows listed in selfClosing that arrive out of turn are left alone, without an error.
        if (!matches && selfClosing.count(templateId) != 0) {
            continue;
        }
        if (!matches) {
            errors.push_back("unexpected " + entry);
            fprintf(stderr, "unexpected %s\n", entry.c_str());
            // Away with it, so the run goes on: the close box of a dialog of ours; Cancel, No
            // or OK, whichever it has, for a message box.
            if (templateId != 0) {
                PostMessageA(window, WM_CLOSE, 0, 0);
                continue;
            }
            // Clicks the first of Cancel, No and OK that the box has.
            for (int answer : {IDCANCEL, IDNO, IDOK}) {
                if (HWND button = GetDlgItem(window, answer)) {
                    PostMessageA(button, BM_CLICK, 0, 0);
                    break;
                }
            }
            continue;
        }
        // Taken off the queue before acting, because the action may open nested windows that must
        // meet the next step at the front.
        Step step = std::move(steps.front());
        steps.pop_front();
        // A message step without an action just clicks its answer id.
        if (templateId == 0 && !step.act) {
            ClickButton(window, step.answer);
        } else if (step.act) {
            step.act(window);
        }
    }
}

Sandbox::Sandbox(const std::string& hosts)
    : real(CreatePlatform(PathMap::ForRoot(root.String()))), platform(*real) {
    real->Passwords().SetIterationsForTests(1000);
    std::filesystem::path file(Real(kHostsPath));
    // A fresh root may lack the mapped directory, so it is made before writing.
    std::filesystem::create_directories(file.parent_path());
    WriteBytes(file, hosts);
}

std::string Sandbox::Real(const std::string& systemPath) {
    return platform.Files().MapPath(systemPath);
}

std::string Sandbox::Read(const std::string& systemPath) {
    return ReadBytes(Real(systemPath));
}

std::vector<std::string> Sandbox::FileNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.Path())) {
        if (entry.is_regular_file()) {
            names.push_back(std::filesystem::relative(entry.path(), root.Path()).string());
        }
    }
    // Sorted so the result does not depend on the directory's enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

// Drops the "[Main Window]" section, from its header up to the next line starting with '[' or the
// end, together with blank lines just above it: {"[A]","x","","[Main Window]","p=1","[B]"} becomes
// {"[A]","x","[B]"}. Returns false when there is no such section.
bool DropWindowPlace(std::vector<std::string>& lines) {
    auto start = std::find(lines.begin(), lines.end(), "[Main Window]");
    if (start == lines.end()) {
        return false;
    }
    auto end = std::find_if(start + 1, lines.end(),
                            [](const std::string& line) { return line.rfind('[', 0) == 0; });
    while (start != lines.begin() && (start - 1)->empty()) {
        --start;
    }
    lines.erase(start, end);
    return true;
}

std::vector<std::string> UnscrambledLines(const std::string& scrambled) {
    std::string text = scrambled;
    for (char& c : text) {
        // The same constant XORed onto every byte; applying it twice restores the input.
        c = static_cast<char>(c ^ 0x6B);
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // CRLF and LF lines both come out bare, and a final newline adds no empty last line.
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

Win32Program::Win32Program(Platform& platform)
    : app(std::make_unique<CQuorvexApp>(toolkit, platform, guard)) {}

Win32Program::~Win32Program() {
    // The main window goes first, then the app.
    toolkit.DestroyMainWindow();
    app.reset();
}

namespace {

// The main window's script, run once the message loop dispatches.
std::function<void()> mainScript;
// Nonzero only while the script's timer is still pending.
UINT_PTR mainTimer = 0;

void CALLBACK RunMainScript(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    mainTimer = 0;
    // Moved out and cleared before running, so a script that starts another Run can install its
    // own script without clobbering this one.
    std::function<void()> script = std::move(mainScript);
    mainScript = nullptr;
    if (script) {
        script();
    }
}

}  // namespace

int Win32Program::Run(std::function<void()> inLoop) {
    // The callback keeps its own copy of inLoop and re-arms the timer each time the main window is
    // shown.
    toolkit.onMainWindowShown = [inLoop] {
        mainScript = inLoop;
        mainTimer = SetTimer(nullptr, 0, 10, RunMainScript);
    };
    int code = app->Run();
    toolkit.onMainWindowShown = nullptr;
    // A run that ended before its loop leaves nothing behind for the next one.
    if (mainTimer != 0) {
        KillTimer(nullptr, mainTimer);
        mainTimer = 0;
    }
    mainScript = nullptr;
    return code;
}

// The first-run dialogs: accept the disclaimer, then type the new password into both fields.
void ExpectFirstRun(Win32User& user, const std::string& password) {
    user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    user.ExpectDialog(res::kNewPasswordDialog, [password](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, password);
        TypeInto(d, res::kConfirmPasswordEdit, password);
        ClickButton(d, res::kIdOk);
    });
}

}  // namespace qv::test

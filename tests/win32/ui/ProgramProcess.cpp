/*
 * Runs the program under test as a separate process and drives it from outside. ProgramRun gives
 * the child inheritable handles to output files in a temporary folder and sets QUORVEX_ROOT only
 * around CreateProcessA. Wait, Out and Err then collect the results, and the destructor ends a
 * child that still runs. PressKey and TypeKeys send synthetic keyboard input. ActiveWindowOf polls
 * the top-level windows through Visit until a new one the user can act on appears.
 */
#include "ProgramProcess.h"

#include "Win32User.h"

#include <filesystem>
#include <iterator>
#include <vector>

namespace qv::test {
namespace {

namespace fs = std::filesystem;

HANDLE OutputFile(const fs::path& file) {
    // Inheritable, because CreateProcessA passes inheritance TRUE; without it the child could not
    // use these handles as stdout and stderr.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return CreateFileA(file.string().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, CREATE_ALWAYS, 0, nullptr);
}

struct Search {
    DWORD processId;
    HWND dialog;
    HWND frame;
};

BOOL CALLBACK Visit(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<Search*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->processId || !IsWindowVisible(window)) {
        return TRUE;
    }
    const std::string name = ClassOf(window);
    // The first enabled dialog found wins; for the frame, the last one enumerated does.
    if (name == "#32770" && IsWindowEnabled(window) && search->dialog == nullptr) {
        search->dialog = window;
    } else if (name == "QuorvexFrame" && IsWindowEnabled(window)) {
        search->frame = window;
    }
    return TRUE;
}

}  // namespace

std::string ProgramPath() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    // For example, build\tests\runner.exe gives build\quorvex.exe.
    fs::path self(std::string(path, n));
    return (self.parent_path().parent_path() / "quorvex.exe").string();
}

ProgramRun::ProgramRun(const std::string& args, const std::string& root) {
    std::string command = "\"" + ProgramPath() + "\" " + args;
    HANDLE out = OutputFile(outputs / "out.txt");
    HANDLE err = OutputFile(outputs / "err.txt");
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    // nullptr removes the variable, so the child never sees a root left by an earlier run; the
    // child copies the environment when it is created.
    SetEnvironmentVariableA("QUORVEX_ROOT", root.empty() ? nullptr : root.c_str());
    started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                             &startup, &process) != FALSE;
    // The child holds its own inherited copies, so closing ours leaves the files open for it.
    SetEnvironmentVariableA("QUORVEX_ROOT", nullptr);
    CloseHandle(out);
    CloseHandle(err);
}

ProgramRun::~ProgramRun() {
    if (started) {
        // A zero timeout only checks whether the child has already ended.
        if (WaitForSingleObject(process.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(process.hProcess, 99);
            WaitForSingleObject(process.hProcess, 5000);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
}

DWORD ProgramRun::Wait(DWORD ms) {
    // 99 is returned both on timeout and when the process never started.
    DWORD code = 99;
    if (started && WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    }
    return code;
}

std::string ProgramRun::Out() {
    return ReadBytes(outputs / "out.txt");
}

std::string ProgramRun::Err() {
    return ReadBytes(outputs / "err.txt");
}

namespace {

INPUT KeyInput(WORD key, bool up) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(key, 0 /* MAPVK_VK_TO_VSC */));
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    // These keys need the extended flag, or they arrive as their numeric-keypad twins.
    switch (key) {
        case VK_UP:
        case VK_DOWN:
        case VK_LEFT:
        case VK_RIGHT:
        case VK_HOME:
        case VK_END:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_INSERT:
        case VK_DELETE:
            input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
            break;
        default:
            break;
    }
    return input;
}

}  // namespace

void PressKey(WORD key, std::initializer_list<WORD> modifiers) {
    std::vector<INPUT> inputs;
    for (WORD m : modifiers) {
        inputs.push_back(KeyInput(m, false));
    }
    inputs.push_back(KeyInput(key, false));
    inputs.push_back(KeyInput(key, true));
    // Modifiers are released in reverse order: {Ctrl, Shift} gives Ctrl, Shift, key down, key up,
    // Shift, Ctrl. One SendInput call keeps other input from coming between them.
    for (auto m = std::rbegin(modifiers); m != std::rend(modifiers); ++m) {
        inputs.push_back(KeyInput(*m, true));
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void TypeKeys(const std::string& text) {
    for (char c : text) {
        const SHORT scan = VkKeyScanA(c);
        // -1 means no key on the current layout makes the character, so it is skipped.
        if (scan == -1) {
            continue;
        }
        // Bit 0x100 means the character needs Shift.
        if ((scan & 0x100) != 0) {
            PressKey(LOBYTE(scan), {VK_SHIFT});
        } else {
            PressKey(LOBYTE(scan));
        }
    }
}

HWND FocusOfThreadOf(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) {
        return nullptr;
    }
    return info.hwndFocus;
}

int TemplateOf(HWND dialog) {
    // A window without the property yields 0.
    return static_cast<int>(reinterpret_cast<intptr_t>(GetPropA(dialog, "QuorvexTemplate")));
}

HWND ActiveWindowOf(DWORD processId, HWND previous, DWORD ms) {
    HWND found = nullptr;
    const bool came = WaitFor(
        [&] {
            Search search{processId, nullptr, nullptr};
            EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
            found = search.dialog != nullptr ? search.dialog : search.frame;
            // Succeeds only on a window different from `previous`, so a caller can wait for the
            // next one.
            return found != nullptr && found != previous;
        },
        ms);
    // On timeout, `found` may still hold `previous` or a stale window, so null is returned
    // instead.
    return came ? found : nullptr;
}

}  // namespace qv::test

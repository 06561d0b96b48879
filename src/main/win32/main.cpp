// The Windows program.
// First: it includes windows.h and takes back the name MessageBox.
#include "framework/win32/Win32Toolkit.h"
// Then the program.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CInstanceChecker.h"
#include "app/CQuorvexApp.h"
#include "app/CommandLine.h"
#include "platform/InstanceBlock.h"
#include "platform/Platform.h"
#include "texts/Texts.h"

namespace {

// Windows line ends, for a console or a file.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32);
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

bool WriteAll(HANDLE to, const std::string& text) {
    DWORD written = 0;
    return WriteFile(to, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) !=
               FALSE &&
           written == text.size();
}

// Prints `text` where the user who started the program reads it: its standard output or
// error when it has one (redirected, or under Wine the terminal), else the console of the
// program that started it (a command prompt: a windowed program gets no console of its own),
// else a message box.
void Show(const std::string& text, DWORD standardHandle, UINT boxStyle) {
    HANDLE standard = GetStdHandle(standardHandle);
    if (standard != nullptr && standard != INVALID_HANDLE_VALUE &&
        GetFileType(standard) != FILE_TYPE_UNKNOWN && WriteAll(standard, WithCrLf(text))) {
        return;
    }
    if (AttachConsole(ATTACH_PARENT_PROCESS) != FALSE) {
        HANDLE console = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        bool shown = false;
        if (console != INVALID_HANDLE_VALUE) {
            // The prompt came back when the program started: begin on a line of its own.
            shown = WriteAll(console, WithCrLf("\n" + text));
            CloseHandle(console);
        }
        FreeConsole();
        if (shown) {
            return;
        }
    }
    MessageBoxA(nullptr, text.c_str(), qv::text::kCaptionQuorvex.data(), boxStyle);
}

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    for (int i = 1; i < __argc; ++i) {
        args.emplace_back(__argv[i]);
    }
    return args;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace qv;
    // --help, --version and a wrong option end here, before any file is touched.
    const CommandLine commandLine = ParseCommandLine(Arguments());
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            Show(UsageText(), STD_OUTPUT_HANDLE, MB_OK | MB_ICONINFORMATION);
            return 0;
        case CommandLine::Action::Version:
            Show(VersionText(), STD_OUTPUT_HANDLE, MB_OK | MB_ICONINFORMATION);
            return 0;
        case CommandLine::Action::Error:
            Show(CommandLineErrorText(commandLine), STD_ERROR_HANDLE, MB_OK | MB_ICONERROR);
            return kCommandLineErrorExit;
        case CommandLine::Action::Run:
            break;
    }
    // --root DIR, else QUORVEX_ROOT, else the machine's own files.
    PathMap paths =
        commandLine.root.empty() ? PathMap::FromEnvironment() : PathMap::ForRoot(commandLine.root);
    auto platform = CreatePlatform(paths);
    win32::Win32Toolkit toolkit;
    // One copy per user: a later start brings this one forward and ends.
    auto blocks = CreateInstanceBlocks(paths);
    CInstanceChecker checker(*blocks, [&toolkit] { return toolkit.MainWindowHandle(); });
    CQuorvexApp app(toolkit, *platform, checker);
    return app.Run();
}

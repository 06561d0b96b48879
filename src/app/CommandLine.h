#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// An option of the front end's toolkit that the program passes on untouched (Qt's -platform,
// -style ...). It may be written with one dash or two, and its value as the next argument or
// after "=".
struct ToolkitOption {
    std::string_view name;  // without dashes: "platform"
    bool takesValue;
};

// What the command line asks for. The program's own options are --help, --version and
// --root DIR (--root=DIR); "--" ends the options, and other arguments that are no option are
// left alone. Anything else that starts with a dash is an error.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string root;   // --root DIR: the root to work in; empty when not given
    std::string error;  // Action::Error: the one-line message, without the program name
};

// `args` are the arguments after the program name.
CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<ToolkitOption>& toolkitOptions = {});

// The text of --help: usage, options, the environment, the files, the exit status. The man
// page is made from it (cmake/ManPage.cmake): lines that end in ":" at the left margin are
// section headings; in a section, a line with two spaces' indent is an entry, its term and
// its text apart by two spaces or more.
std::string UsageText();
// "quorvex VERSION", the version of the project.
std::string VersionText();
// What an error exits with and prints: "quorvex: " + error, then the usage.
inline constexpr int kCommandLineErrorExit = 2;
std::string CommandLineErrorText(const CommandLine& commandLine);

// The one message a run without the rights to manage the machine's hosts file shows before it
// ends (see Platform::CanManageHostsFile).
std::string NoRightsText();

}  // namespace qv

#include "app/CommandLine.h"

// Configured into the build folder (CMake's project version); see src/CMakeLists.txt.
#include "QuorvexVersion.h"

namespace qv {
namespace {

// This build's usage line, toolkit options and files, for the help text.
#ifdef _WIN32
constexpr const char* kUsageLine = "  quorvex [--root DIR]\n";
constexpr const char* kToolkitText = "";
constexpr const char* kFilesText =
    "Files:\n"
    "  C:\\WINDOWS\\system32\\drivers\\etc\\hosts\n"
    "                The hosts file. A save writes hosts.swp beside it first and renames it\n"
    "                over the hosts file.\n"
    "  C:\\Windows\\System32\\Quorvex.ini, C:\\Windows\\System32\\Quorvexlog.log\n"
    "                The settings and the activity log, kept scrambled between runs as\n"
#ifdef _WIN64
    "                Quorvex.cpt and Quorvexlog.cpt. (The 32-bit program keeps them in\n"
    "                C:\\Windows\\SysWOW64 on 64-bit Windows.)\n"
#else
    "                Quorvex.cpt and Quorvexlog.cpt. That is on 32-bit Windows: on 64-bit\n"
    "                Windows, Windows redirects this 32-bit program's System32 to\n"
    "                C:\\Windows\\SysWOW64, where the files then are. The hosts file's\n"
    "                folder is exempt, so the hosts file is the real one.\n"
#endif
    "  quorvexlog.txt\n"
    "                The decrypted copy of the log, saved on request in the current folder.\n"
    "\n"
    "With --root DIR or QUORVEX_ROOT=DIR the hosts file is DIR\\etc\\hosts and the settings\n"
    "and the log are in DIR\\var\\lib\\quorvex\\.\n";
constexpr const char* kRightsText =
    "Administrator rights:\n"
    "Managing the real hosts file needs administrator rights: start Quorvex from the Start\n"
    "menu entry, which asks for them. Started without them and without a root, Quorvex says\n"
    "so and ends without touching any file.\n";
#else
constexpr const char* kUsageLine = "  quorvex [--root DIR] [Qt options]\n";
constexpr const char* kToolkitText =
    "\n"
    "Qt's own options (-platform NAME, -style NAME, -display DISPLAY and the others) are\n"
    "passed on to it.\n";
constexpr const char* kFilesText =
    "Files:\n"
    "  /etc/hosts\n"
    "                The hosts file. A save writes /etc/hosts.swp first and renames it over\n"
    "                the hosts file; every normalisation keeps the old file as\n"
    "                /etc/hosts.before-quorvex, or .1, .2, ... after it when taken.\n"
    "  /var/lib/quorvex/\n"
    "                The settings (Quorvex.ini) and the activity log (Quorvexlog.log), kept\n"
    "                scrambled between runs as Quorvex.cpt and Quorvexlog.cpt, and\n"
    "                Quorvex.lock, whose lock keeps a second copy from running. The folder is\n"
    "                created readable by root only.\n"
    "  quorvexlog.txt\n"
    "                The decrypted copy of the log, saved on request in the current folder.\n"
    "\n"
    "With --root DIR or QUORVEX_ROOT=DIR these are DIR/etc/hosts and DIR/var/lib/quorvex/.\n";
constexpr const char* kRightsText =
    "Administrator rights:\n"
    "Managing the real hosts file needs root. The applications menu entry starts Quorvex\n"
    "through pkexec, which asks for an administrator's password; in a terminal, run\n"
    "sudo quorvex. Started without these rights and without a root, Quorvex says so and\n"
    "ends without touching any file.\n";
#endif

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The toolkit option `arg` names ("-platform", "--platform", "-style=fusion"), if any; sets
// `inlineValue` when the value came after "=".
const ToolkitOption* FindToolkitOption(std::string_view arg,
                                       const std::vector<ToolkitOption>& options,
                                       bool& inlineValue) {
    std::string_view name = arg.substr(StartsWith(arg, "--") ? 2 : 1);
    size_t equals = name.find('=');
    inlineValue = equals != std::string_view::npos;
    name = name.substr(0, equals);
    for (const ToolkitOption& option : options) {
        if (option.name == name && (option.takesValue || !inlineValue)) {
            return &option;
        }
    }
    return nullptr;
}

CommandLine Error(std::string message) {
    CommandLine out;
    out.action = CommandLine::Action::Error;
    out.error = std::move(message);
    return out;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args,
                             const std::vector<ToolkitOption>& toolkitOptions) {
    CommandLine out;
    bool helpAsked = false;
    bool versionAsked = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--") {
            break;
        }
        if (arg.size() < 2 || arg[0] != '-') {
            continue;  // not an option: left alone, as before there were options
        }
        if (arg == "--help") {
            helpAsked = true;
        } else if (arg == "--version") {
            versionAsked = true;
        } else if (arg == "--root" || StartsWith(arg, "--root=")) {
            std::string value;
            if (arg == "--root") {
                if (i + 1 == args.size()) {
                    return Error("option --root needs a folder: --root DIR");
                }
                value = args[++i];
            } else {
                value = arg.substr(7);
            }
            if (value.empty()) {
                return Error("option --root needs a folder: --root DIR");
            }
            out.root = value;
        } else {
            bool inlineValue = false;
            const ToolkitOption* option = FindToolkitOption(arg, toolkitOptions, inlineValue);
            if (option == nullptr) {
                return Error("unknown option " + arg);
            }
            if (option->takesValue && !inlineValue) {
                if (i + 1 == args.size()) {
                    return Error("option " + arg + " needs a value");
                }
                ++i;
            }
        }
    }
    // Help wins over the version, either over running; a wrong option wins over both.
    if (helpAsked) {
        out.action = CommandLine::Action::Help;
    } else if (versionAsked) {
        out.action = CommandLine::Action::Version;
    }
    return out;
}

std::string UsageText() {
    std::string text =
        "quorvex - manage the machine's hosts file as a list of restrictions\n"
        "\n"
        "Usage:\n";
    text += kUsageLine;
    text +=
        "  quorvex --help\n"
        "  quorvex --version\n"
        "\n"
        "Description:\n"
        "Quorvex shows the hosts file as a list of restrictions: a site paired with 0.0.0.0\n"
        "becomes unreachable. You add and remove restrictions and save them into the hosts\n"
        "file, keep a description per entry, protect the risky commands with a password and\n"
        "read an activity log. The settings and the log are kept scrambled between runs.\n"
        "\n"
        "Options:\n"
        "  --root DIR\n"
        "                Work inside DIR as if it were the root of the file system: a sandbox\n"
        "                that needs no administrator rights. Also written --root=DIR.\n"
        "  --help        Show this text and end.\n"
        "  --version     Show the version and end.\n";
    text += kToolkitText;
    text +=
        "\n"
        "Environment:\n"
        "  QUORVEX_ROOT\n"
        "                A root to work inside, as --root DIR; --root wins when both are\n"
        "                given.\n"
        "\n";
    text += kFilesText;
    text += "\n";
    text += kRightsText;
    text +=
        "\n"
        "Exit status:\n"
        "  0             The program ended.\n"
        "  1             It did not start: no rights to manage the hosts file, or\n"
        "                settings that cannot be read.\n"
        "  2             The command line was wrong; nothing was touched.\n";
    return text;
}

std::string VersionText() {
    return std::string("quorvex ") + QUORVEX_VERSION + "\n";
}

std::string CommandLineErrorText(const CommandLine& commandLine) {
    return "quorvex: " + commandLine.error + "\n\n" + UsageText();
}

std::string NoRightsText() {
#ifdef _WIN32
    return "Managing the hosts file needs administrator rights.\n\n"
           "Start Quorvex from its Start menu entry, which asks for them, or choose \"Run as "
           "administrator\".\n\n"
           "To try it on a copy instead, start it with --root DIR: the hosts file is then "
           "DIR\\etc\\hosts.";
#else
    return "Managing the hosts file needs administrator rights.\n\n"
           "Start Quorvex from the applications menu, which asks for an administrator's "
           "password, or run \"sudo quorvex\" in a terminal.\n\n"
           "To try it on a copy instead, start it with --root DIR or QUORVEX_ROOT=DIR: the "
           "hosts file is then DIR/etc/hosts.";
#endif
}

}  // namespace qv

/*
 * Turns the arguments after the program name into a CommandLine. ParseCommandLine walks them once
 * and handles --help, --version and --root itself. Every other dash argument is checked against
 * the toolkit's options, and a match is skipped together with its value. The other functions make
 * the texts the front end prints.
 */
#include "app/CommandLine.h"

#include "texts/Texts.h"

// Configured into the build folder (CMake's project version); see src/CMakeLists.txt.
#include "QuorvexVersion.h"

namespace qv {
namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps at the end, so a text shorter than the prefix compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// The toolkit option `arg` names ("-platform", "--platform", "-style=fusion"), if any; sets
// `inlineValue` when the value came after "=".
const ToolkitOption* FindToolkitOption(std::string_view arg,
                                       const std::vector<ToolkitOption>& options,
                                       bool& inlineValue) {
    // Strips one or two dashes, so "-style=fusion" gives the name "style" with inlineValue true. A
    // value after "=" matches only an option that takes a value.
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
        // Arguments after "--" are never looked at, even those starting with a dash.
        if (arg == "--") {
            break;
        }
        // A lone "-" and arguments without a leading dash fall through here unchecked.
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
                // "--root" as the last argument is an error, and so is an empty value from
                // "--root=". The next argument is taken as the folder even when it starts with a
                // dash.
                if (i + 1 == args.size()) {
                    return Error(std::string(text::kRootNeedsFolder));
                }
                value = args[++i];
            } else {
                // 7 is the length of "--root=".
                value = arg.substr(7);
            }
            if (value.empty()) {
                return Error(std::string(text::kRootNeedsFolder));
            }
            out.root = value;
        } else {
            bool inlineValue = false;
            const ToolkitOption* option = FindToolkitOption(arg, toolkitOptions, inlineValue);
            if (option == nullptr) {
                return Error(text::UnknownOption(arg));
            }
            // A value given as the next argument is skipped by advancing i.
            if (option->takesValue && !inlineValue) {
                if (i + 1 == args.size()) {
                    return Error(text::OptionNeedsValue(arg));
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
    return text::UsageText();
}

std::string VersionText() {
    return text::VersionText(QUORVEX_VERSION);
}

std::string CommandLineErrorText(const CommandLine& commandLine) {
    return text::CommandLineError(commandLine.error);
}

std::string NoRightsText() {
    return std::string(text::kNoRights);
}

}  // namespace qv

// The Windows program's command line, as a real process: --help and --version print to the
// output it was given, a wrong option prints one line and the usage to its error output and
// ends with 2; none of them touches a file. --root DIR and QUORVEX_ROOT make it work inside
// DIR.
#include "ProgramProcess.h"
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "hosts/CHostsFile.h"
#include "platform/Paths.h"
#include "res/Resource.h"
#include "support/TempRoot.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The names of the files under `dir`, folders included.
std::vector<std::string> Contents(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        names.push_back(fs::relative(entry.path(), dir).string());
    }
    return names;
}

using test::ProgramPath;
using test::ProgramRun;
using test::TemplateOf;

struct OptionCase {
    const char* name;
    const char* args;
    DWORD exit;
    const char* outStart;  // what the output starts with ("" for none at all)
    const char* errStart;  // the same for the error output
};

const std::string kVersion = std::string("quorvex ") + QUORVEX_EXPECTED_VERSION + "\r\n";

const OptionCase kOptions[] = {
    {"Version", "--version", 0, kVersion.c_str(), ""},
    {"Help", "--help", 0, "quorvex - manage the machine's hosts file as a list of restrictions\r\n",
     ""},
    {"HelpBeforeVersion", "--version --help", 0, "quorvex - manage", ""},
    {"UnknownOption", "--bogus", 2, "", "quorvex: unknown option --bogus\r\n\r\nquorvex - manage"},
    {"WrongOptionBeatsHelp", "--help --bogus", 2, "", "quorvex: unknown option --bogus\r\n"},
    {"RootWithoutFolder", "--root", 2, "", "quorvex: option --root needs a folder: --root DIR\r\n"},
    {"RootAndUnknownOption", "--root . -x", 2, "", "quorvex: unknown option -x\r\n"},
};

void PrintTo(const OptionCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramOptions : public ::testing::TestWithParam<OptionCase> {};

TEST_P(ProgramOptions, PrintAndEndWithoutTouchingAFile) {
    const OptionCase& c = GetParam();
    test::TempRoot root;
    ProgramRun run(c.args, root.String());
    ASSERT_TRUE(run.started) << ProgramPath();
    EXPECT_EQ(run.Wait(), c.exit);
    const std::string out = run.Out();
    const std::string err = run.Err();
    EXPECT_EQ(out.rfind(c.outStart, 0), 0u) << out;
    EXPECT_EQ(err.rfind(c.errStart, 0), 0u) << err;
    if (*c.outStart == '\0') {
        EXPECT_EQ(out, "");
    }
    if (*c.errStart == '\0') {
        EXPECT_EQ(err, "");
    }
    // The whole usage, in Windows line ends, after a wrong option and for --help.
    const std::string& usage = c.exit == 0 ? out : err;
    if (usage != kVersion) {
        EXPECT_NE(usage.find("  QUORVEX_ROOT\r\n"), std::string::npos) << usage;
        EXPECT_NE(usage.find("DIR\\etc\\hosts"), std::string::npos) << usage;
        EXPECT_EQ(usage.find("sudo"), std::string::npos) << usage;
        // Where the settings and the log really are: the 32-bit program's System32 is
        // SysWOW64 on 64-bit Windows.
        EXPECT_NE(usage.find("C:\\Windows\\SysWOW64"), std::string::npos) << usage;
        EXPECT_NE(usage.find(sizeof(void*) == 4 ? "this 32-bit program" : "The 32-bit program"),
                  std::string::npos)
            << usage;
        EXPECT_NE(usage.find("settings that cannot be read"), std::string::npos) << usage;
    }
    EXPECT_TRUE(Contents(root.Path()).empty()) << ::testing::PrintToString(Contents(root.Path()));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ProgramOptions, ::testing::ValuesIn(kOptions),
                         [](const auto& info) { return std::string(info.param.name); });

struct RootCase {
    const char* name;
    bool option;       // --root DIR
    bool environment;  // QUORVEX_ROOT=DIR, or another root beside --root
};

void PrintTo(const RootCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramRoot : public ::testing::TestWithParam<RootCase> {};

// The program starts inside the root: past the disclaimer, a root without settings is a first
// run, and the settings folder is made under the root. The run then ends with the test.
TEST_P(ProgramRoot, WorksInsideTheRoot) {
    const RootCase& c = GetParam();
    test::Watchdog watchdog;
    test::TempRoot root;
    test::TempRoot overruled;
    test::WriteBytes(root / "etc" / "hosts", "127.0.0.1 localhost\r\n");
    const std::string environment =
        !c.environment ? "" : (c.option ? overruled.String() : root.String());
    ProgramRun run(c.option ? "--root \"" + root.String() + "\"" : "", environment);
    ASSERT_TRUE(run.started);
    HWND dialog = test::ActiveWindowOf(run.Id(), nullptr, 30000);
    ASSERT_NE(dialog, nullptr) << "no dialog; exit " << run.Wait(0) << ", " << run.Err();
    EXPECT_EQ(TemplateOf(dialog), res::kDisclaimerDialog);
    // Accepted: a root without settings is a first run, which asks for a new password.
    PostMessageA(GetDlgItem(dialog, res::kIdOk), BM_CLICK, 0, 0);
    HWND next = test::ActiveWindowOf(run.Id(), dialog, 30000);
    ASSERT_NE(next, nullptr) << "exit " << run.Wait(0);
    EXPECT_EQ(TemplateOf(next), res::kNewPasswordDialog);
    EXPECT_EQ(run.Wait(0), 99u) << "it ended";
    EXPECT_TRUE(fs::is_directory(root / "var" / "lib" / "quorvex"))
        << ::testing::PrintToString(Contents(root.Path()));
    EXPECT_EQ(test::ReadBytes(root / "etc" / "hosts"), "127.0.0.1 localhost\r\n");
    EXPECT_TRUE(Contents(overruled.Path()).empty());
}

INSTANTIATE_TEST_SUITE_P(CommandLine, ProgramRoot,
                         ::testing::Values(RootCase{"Option", true, false},
                                           RootCase{"Environment", false, true},
                                           RootCase{"OptionBeatsEnvironment", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv

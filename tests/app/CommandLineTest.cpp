// The program's own command line: what each argument list asks for, and the texts shown.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "framework/Template.h"
#include "res/Resource.h"

namespace qv {
namespace {

using Action = CommandLine::Action;

// Options a toolkit passes on, as the Qt front end declares them.
const std::vector<ToolkitOption> kToolkit = {
    {"platform", true}, {"style", true}, {"reverse", false}};

// One row: the arguments given to ParseCommandLine with kToolkit, and the action, root and error
// expected; root and error stay empty where none is expected.
struct ParseCase {
    const char* what;
    std::vector<std::string> args;
    Action action;
    std::string root;   // expected root
    std::string error;  // expected message for Action::Error
};

// Googletest prints a failing parameter through this, so a failure names the case instead of
// dumping its vectors.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << c.what;
}

class ParseCommandLineTest : public ::testing::TestWithParam<ParseCase> {};

// All three fields are compared, so an error case also checks that no root was kept, e.g. "--root"
// alone gives Error with an empty root.
TEST_P(ParseCommandLineTest, GivesTheActionRootAndError) {
    const ParseCase& c = GetParam();
    CommandLine got = ParseCommandLine(c.args, kToolkit);
    EXPECT_EQ(got.action, c.action);
    EXPECT_EQ(got.root, c.root);
    EXPECT_EQ(got.error, c.error);
}

// The rows fix precedence: help beats version in either order, any error beats help, and the last
// root wins. A toolkit option that takes a value consumes the next argument even if it looks like
// an option, while a toolkit flag refuses "=value".
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        ParseCase{"nothing", {}, Action::Run, "", ""},
        ParseCase{"help", {"--help"}, Action::Help, "", ""},
        ParseCase{"version", {"--version"}, Action::Version, "", ""},
        ParseCase{"help wins over version", {"--version", "--help"}, Action::Help, "", ""},
        ParseCase{"root as two arguments", {"--root", "/tmp/r"}, Action::Run, "/tmp/r", ""},
        ParseCase{"root after =", {"--root=/tmp/r"}, Action::Run, "/tmp/r", ""},
        ParseCase{
            "root that looks like an option", {"--root", "--help"}, Action::Run, "--help", ""},
        ParseCase{"the last root wins", {"--root", "a", "--root=b"}, Action::Run, "b", ""},
        ParseCase{"root without a folder",
                  {"--root"},
                  Action::Error,
                  "",
                  "option --root needs a folder: --root DIR"},
        ParseCase{"root with an empty folder",
                  {"--root="},
                  Action::Error,
                  "",
                  "option --root needs a folder: --root DIR"},
        ParseCase{"unknown long option", {"--bogus"}, Action::Error, "", "unknown option --bogus"},
        ParseCase{"unknown short option", {"-x"}, Action::Error, "", "unknown option -x"},
        ParseCase{"no short form of help", {"-h"}, Action::Error, "", "unknown option -h"},
        ParseCase{"a wrong option wins over help",
                  {"--help", "--bogus"},
                  Action::Error,
                  "",
                  "unknown option --bogus"},
        ParseCase{"an option is not a prefix",
                  {"--helpme"},
                  Action::Error,
                  "",
                  "unknown option --helpme"},
        ParseCase{"toolkit option with its value",
                  {"-platform", "offscreen", "--root", "r"},
                  Action::Run,
                  "r",
                  ""},
        ParseCase{
            "toolkit option with two dashes", {"--platform", "offscreen"}, Action::Run, "", ""},
        ParseCase{"toolkit value after =", {"-style=fusion"}, Action::Run, "", ""},
        ParseCase{
            "toolkit value is not read as an option", {"-style", "--bogus"}, Action::Run, "", ""},
        ParseCase{"toolkit flag", {"-reverse", "--version"}, Action::Version, "", ""},
        ParseCase{"toolkit flag takes no value",
                  {"-reverse=1"},
                  Action::Error,
                  "",
                  "unknown option -reverse=1"},
        ParseCase{"toolkit option without its value",
                  {"-platform"},
                  Action::Error,
                  "",
                  "option -platform needs a value"},
        ParseCase{
            "arguments that are no option are left alone", {"file.txt", "-"}, Action::Run, "", ""},
        ParseCase{"nothing after -- is an option", {"--", "--bogus"}, Action::Run, "", ""}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_', e.g. "help wins over version" becomes "help_wins_over_version"; the what
        // texts must stay distinct after this.
        std::string name = info.param.what;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(CommandLineTexts, WithoutToolkitOptionsEveryDashedWordIsUnknown) {
    // Called without the toolkit list, "-platform" is not recognised, so the parse is an error.
    EXPECT_EQ(ParseCommandLine({"-platform", "x"}).action, Action::Error);
}

TEST(CommandLineTexts, HelpNamesTheOptionsTheRootAndTheFiles) {
    std::string help = UsageText();
    // Each fragment only has to appear somewhere in the text; their order is not checked.
    for (const char* part : {"Usage:\n  quorvex [--root DIR]", "  --help ", "  --version ",
                             "  --root DIR\n", "  QUORVEX_ROOT\n", "Files:\n", "hosts",
                             "Quorvex.ini", "Quorvexlog.log", "Exit status:\n", "  2 "}) {
        EXPECT_NE(help.find(part), std::string::npos) << part;
    }
    // The man page is made from this text: its first line names the program, its headings
    // end in ":" at the left margin and it ends with a line end.
    EXPECT_EQ(help.rfind("quorvex - ", 0), 0U);
    EXPECT_EQ(help.back(), '\n');
    // Besides ending in a line end, the text must hold no tab characters.
    EXPECT_EQ(help.find('\t'), std::string::npos);
}

TEST(CommandLineTexts, VersionIsTheProjectVersion) {
    // The exact text is the program name, a space, the build's expected version and a line end.
    EXPECT_EQ(VersionText(), std::string("quorvex ") + QUORVEX_EXPECTED_VERSION + "\n");
}

// The About box names the same release as --version, the packages and the version resource:
// its major and minor numbers.
TEST(CommandLineTexts, AboutShowsTheProjectVersion) {
    const std::string version = QUORVEX_EXPECTED_VERSION;
    // Drops the last dotted part, so a.b.c shows as a.b; a version with no dot is kept whole
    // because rfind gives npos.
    const std::string shown = "Quorvex Version " + version.substr(0, version.rfind('.'));
    const DialogTemplate* about = FindDialogTemplate(res::kAboutDialog);
    ASSERT_NE(about, nullptr);
    // Exactly one control may start with the prefix, so a second version text fails the count.
    int found = 0;
    for (const ControlTemplate& c : about->controls) {
        // rfind with position 0 serves as a starts-with test.
        if (c.text.rfind("Quorvex Version", 0) == 0) {
            EXPECT_EQ(c.text, shown);
            ++found;
        }
    }
    EXPECT_EQ(found, 1);
}

TEST(CommandLineTexts, ErrorTextIsOneLineThenTheUsage) {
    CommandLine bad = ParseCommandLine({"--bogus"});
    // The error text is the program name and message on one line, a blank line, then the full
    // usage.
    EXPECT_EQ(CommandLineErrorText(bad), "quorvex: unknown option --bogus\n\n" + UsageText());
}

}  // namespace
}  // namespace qv

// A message box about a failed step on the hosts file or the log keeps its fixed text as its
// first line and shows what the system said on a line of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domain/HostsDocument.h"
#include "domain/LineStore.h"
#include "framework/ControlSet.h"
#include "framework/ListModel.h"
#include "framework/Template.h"
#include "hosts/CHostsFile.h"
#include "hosts/ListModelLines.h"
#include "protect/CActivityLog.h"
#include "res/Resource.h"
#include "settings/CProfileFile.h"
#include "support/FaultyFileSystem.h"
#include "support/PlatformFixture.h"
#include "support/RecordingMessageBoxes.h"
#include "texts/Texts.h"

namespace qv {
namespace {

const std::string kLogPath = "C:\\Windows\\System32\\Quorvexlog.log";

// What the system says about a full disk, as the second line shows it.
std::string DiskFullLine() {
#ifdef _WIN32
    return test::ReasonLine(test::kDiskFull);
#else
    return "No space left on device";
#endif
}

// The hosts file's and the log's controllers over a file system that fails on request. Public:
// the cases below reach into it.
class FailureReason : public test::PlatformFixture {
public:
    FailureReason()
        : faulty(files()),
          form(*FindDialogTemplate(res::kMainForm)),
          settings(platform->Profile()),
          log(faulty, messages, platform->LocalClock()),
          hosts(faulty, messages, form, list, settings, log) {
        WriteSystem(Etc("hosts"), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n"));
        faulty.systemError = test::kDiskFull;
    }

    // Opens and loads the hosts file, as a start does, expecting no message.
    void Load() {
        ASSERT_TRUE(hosts.OpenFiles());
        hosts.LoadHostsFile();
        ASSERT_TRUE(hosts.Loaded());
        ASSERT_TRUE(messages.shown.empty());
    }

    test::RecordingMessageBoxes messages;
    test::FaultyFileSystem faulty;
    ControlSet form;
    ListModel list;
    CProfileFile settings;
    CActivityLog log;
    CHostsFile hosts;
};

struct ReasonCase {
    const char* name;
    std::string_view fixedText;
    std::function<void(FailureReason&)> fail;  // makes the step fail with a full disk
};

class FailureReasonCases : public FailureReason,
                           public ::testing::WithParamInterface<ReasonCase> {};

TEST_P(FailureReasonCases, FixedTextThenTheSystemsReason) {
    GetParam().fail(*this);
    ASSERT_EQ(messages.shown.size(), 1u);
    const std::string& shown = messages.shown[0].text;
    size_t lineEnd = shown.find('\n');
    ASSERT_NE(lineEnd, std::string::npos) << shown;
    EXPECT_EQ(shown.substr(0, lineEnd), GetParam().fixedText);
    EXPECT_EQ(shown.substr(lineEnd + 1), DiskFullLine());
    // A line of the system's words: none of ours after it, no line end, no full stop.
    EXPECT_FALSE(DiskFullLine().empty());
    EXPECT_NE(DiskFullLine().back(), '.');
    EXPECT_EQ(DiskFullLine().find_first_of("\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, FailureReasonCases,
    ::testing::Values(ReasonCase{"HostsFileNotOpened", text::kInputNotOpened,
                                 [](FailureReason& t) {
                                     t.faulty.failOpen.insert(kHostsPath);
                                     t.hosts.OpenFiles();
                                 }},
                      ReasonCase{"SwapFileNotOpened", text::kSwapNotOpened,
                                 [](FailureReason& t) {
                                     t.faulty.failOpen.insert(kSwapPath);
                                     t.hosts.OpenFiles();
                                 }},
                      ReasonCase{"HostsFileNotRead", text::kHostsUnreadable,
                                 [](FailureReason& t) {
                                     t.faulty.failReads.insert(kHostsPath);
                                     t.hosts.OpenFiles();
                                     t.hosts.FillRestrictionList();
                                 }},
                      ReasonCase{"HostsFileNotReplaced", text::kHostsNotReplaced,
                                 [](FailureReason& t) {
                                     t.Load();
                                     t.faulty.failReplace = true;
                                     t.hosts.WriteList(ListModelLines(t.list));
                                     t.hosts.ReplaceHostsFile();
                                 }},
                      ReasonCase{"SwapFileNotWritten", text::kHostsNotReplaced,
                                 [](FailureReason& t) {
                                     t.faulty.failWritesTo.insert(kSwapPath);
                                     t.faulty.writeBudget = 4;
                                     t.Load();
                                     t.hosts.WriteList(ListModelLines(t.list));
                                     t.hosts.ReplaceHostsFile();
                                 }},
                      ReasonCase{"LogNotOpened", text::kLogNotOpened,
                                 [](FailureReason& t) {
                                     t.faulty.failOpen.insert(kLogPath);
                                     t.faulty.failOpen.insert(kLogPath + ".new");
                                     t.log.BuildPaths();
                                     t.log.OpenLogFile();
                                 }}),
    [](const ::testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

// When every name for the copy of the hosts file is taken, nothing the system did failed: the
// box has no reason line, whatever error an earlier call left behind.
TEST_F(FailureReason, NoReasonWhenEveryNameForTheCopyIsTaken) {
    WriteSystem(Etc("hosts"), Text("# a blocklist\n0.0.0.0 ads.example\n"));
    faulty.seemsTaken = [](const std::string& path) {
        return path.find(kOriginalHostsName) != std::string::npos;
    };
    ASSERT_TRUE(hosts.OpenFiles());
    test::SetSystemError(test::kDiskFull);
    hosts.LoadHostsFile();
    EXPECT_EQ(messages.Texts(), (std::vector<std::string>{std::string(text::kHostsNotFormatted),
                                                          std::string(text::kOriginalNotKept)}));
    EXPECT_FALSE(hosts.Loaded());
    hosts.CloseFiles();  // held without sharing while open
    EXPECT_EQ(ReadSystem(Etc("hosts")), Text("# a blocklist\n0.0.0.0 ads.example\n"));
}

// The reason line, from what the system may say: its own line end and full stop are not shown,
// and a system that said nothing adds no line.
TEST(WithReason, TheSystemsTextOnALineOfItsOwn) {
    struct Case {
        std::string_view reason;
        std::string expected;
    } cases[] = {
        {"No space left on device", "Unable to open logfile\nNo space left on device"},
        {"There is not enough space on the disk.\r\n",
         "Unable to open logfile\nThere is not enough space on the disk"},
        {"Access denied.", "Unable to open logfile\nAccess denied"},
        {"", "Unable to open logfile"},
        {"\r\n", "Unable to open logfile"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::WithReason(text::kLogNotOpened, c.reason), c.expected) << c.reason;
    }
}

}  // namespace
}  // namespace qv

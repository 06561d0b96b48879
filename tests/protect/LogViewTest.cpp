// Log view mode: entering and leaving it, the decrypted copy, and the reset.
#include "support/AppFixture.h"

#include <filesystem>
#include <functional>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "res/Resource.h"
#include "res/StringTable.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

class LogView : public AppFixture {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::create_directories(root.Path() / "cwd");
        std::filesystem::current_path(root.Path() / "cwd");
        WriteHosts("0.0.0.0 a.example\n0.0.0.0 b.example\n");
        InstallSettings();
        Start();
        View().passwords.Unlock();  // the gate has tests of its own
        Shown();
    }
    void TearDown() override {
        AppFixture::TearDown();
        std::filesystem::current_path(previous);
    }
    std::string Caption(int id) { return Label(id); }
    // The lines the log view shows, each entry's time checked and taken off.
    Lines ShownLogLines() {
        Lines lines = ListLines();
        for (std::string& line : lines) {
            line = test::WithoutLogTimes(line);
        }
        return lines;
    }
    // The copy's whole path, not only its name: the user may not know the current directory.
    static std::string SavedMessage() {
        return Message("Decrypted log file saved as \"" +
                       (std::filesystem::current_path() / "quorvexlog.txt").string() + "\".");
    }
    void Add(const std::string& url) {
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, url), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
    }
    void ExpectNormalMode(bool saveEnabled) {
        EXPECT_FALSE(View().logView.ViewingLog());
        EXPECT_EQ(Caption(res::kViewLogButton), "&View Log File");
        EXPECT_EQ(Caption(res::kSaveButton), "&Save Changes And Refresh Files");
        EXPECT_TRUE(Enabled(res::kAddButton));
        EXPECT_TRUE(Enabled(res::kRemoveButton));
        EXPECT_EQ(Enabled(res::kSaveButton), saveEnabled);
        EXPECT_TRUE(View().log.IsOpen());
    }
    void ExpectLogMode() {
        EXPECT_TRUE(View().logView.ViewingLog());
        EXPECT_EQ(Caption(res::kViewLogButton), "Close Log File");
        EXPECT_EQ(Caption(res::kSaveButton), "Save Decrypted Log File");
        EXPECT_FALSE(Enabled(res::kAddButton));
        EXPECT_FALSE(Enabled(res::kRemoveButton));
        EXPECT_TRUE(Enabled(res::kSaveButton));
        EXPECT_TRUE(Enabled(res::kViewLogButton));
        EXPECT_FALSE(View().log.IsOpen());
    }
    const std::string kPending =
        Message(LoadString(kIdsPendingChange), "Info", kMbYesNo | kMbIconQuestion);
    std::filesystem::path previous;
};

// The log view needs every change saved: when the save at its question fails, the program
// stays with the list, the pending change, the Save button and the status line as they were.
TEST_F(LogView, FailedSaveAtTheQuestionStaysInNormalMode) {
    Add("c.example");
    Shown();
    testPlatform.faulty.failReplace = true;
    ui.Answer(kIdYes);
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Shown(),
              (Lines{kPending, Message("Unable to replace host file. (ReplaceHostsFile())\n" +
                                       test::ReasonLine(test::kDiskFull))}));
    ExpectNormalMode(true);
    EXPECT_TRUE(View().restrictions.PendingChange());
    EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example", "0.0.0.0 c.example"}));
    // The change is saved into the hosts file later, not into a log copy.
    testPlatform.faulty.failReplace = false;
    View().Click(res::kSaveButton);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n0.0.0.0 b.example\n0.0.0.0 c.example\n"));
    EXPECT_FALSE(std::filesystem::exists("quorvexlog.txt"));
}

TEST_F(LogView, ShowsTheNonEmptyLinesAndComesBack) {
    Add("c.example");
    ui.Answer(kIdYes);  // save first
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Shown(), (Lines{"dialog 131", kPending}));
    ExpectLogMode();
    EXPECT_EQ(ShownLogLines(),
              (Lines{"Quorvex Log Created", "-== Program Started on 3/7/2003 - 9:5 ==-",
                     "No record of the last save was found; one is made from the host file as it "
                     "is",
                     "User added \"c.example\" to restrictions", "User refreshed files"}));
    // The hosts files are let go while the log is shown.
    EXPECT_FALSE(View().hostsFile.InputOpen());
    EXPECT_FALSE(View().hostsFile.SwapOpen());

    View().Click(res::kViewLogButton);
    ExpectNormalMode(false);
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example", "0.0.0.0 c.example"}));
    EXPECT_TRUE(Shown().empty());
}

TEST_F(LogView, DiscardedChangesAreGoneWhenTheListComesBack) {
    Add("c.example");
    ui.Answer(kIdNo);
    View().Click(res::kViewLogButton);
    ExpectLogMode();
    EXPECT_FALSE(View().restrictions.PendingChange());
    View().Click(res::kViewLogButton);
    ExpectNormalMode(false);
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
    EXPECT_EQ(Hosts(), "0.0.0.0 a.example\n0.0.0.0 b.example\n");
}

// "No" drops the pending change only when the log is really shown: while the list still
// shows the change, it is pending, Save is enabled and closing asks about it.
TEST_F(LogView, NoThenARefusedPasswordKeepsTheChangePending) {
    struct Case {
        const char* name;
        std::vector<H::Step> prompt;
    };
    const Case cases[] = {
        {"wrong password", {H::Type(res::kPasswordEdit, "bad"), H::Click(res::kPasswordOk)}},
        {"prompt cancelled", {H::Click(res::kPasswordCancel)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        View().passwords.Lock();
        Add("c.example");
        ui.Answer(kIdNo);
        ui.Expect(res::kPasswordDialog, c.prompt);
        View().Click(res::kViewLogButton);
        EXPECT_FALSE(View().logView.ViewingLog());
        EXPECT_TRUE(View().restrictions.PendingChange());
        EXPECT_TRUE(Enabled(res::kSaveButton));
        EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
        EXPECT_EQ(ListLines().back(), "0.0.0.0 c.example");
        Shown();
        // Exit asks about the change; No closes, and the file keeps its last saved content.
        ui.Answer(kIdNo);
        View().Click(res::kCmdAppExit);
        EXPECT_EQ(Shown(), (Lines{Message(std::string(text::kSaveBeforeClosing), "Info", 0x23),
                                  "main window closed"}));
        EXPECT_EQ(Hosts(), "0.0.0.0 a.example\n0.0.0.0 b.example\n");
        Stop();
        Start();
        Shown();
    }
}

TEST_F(LogView, SaveDecryptedLogWritesTheShownLines) {
    test::WriteBytes("quorvexlog.txt",
                     "an older copy that is longer than the new one will be........");
    View().Click(res::kViewLogButton);
    Shown();
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{SavedMessage()});
    // The lines as shown, each entry with its time.
    EXPECT_EQ(test::ReadBytes("quorvexlog.txt"),
              Text("Quorvex Log Created\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
                   "2003-03-07 09:05:00 No record of the last save was found; one is made from "
                   "the host file as it is\n"));
    ExpectLogMode();
}

#ifndef _WIN32
// The copy is a new private file put in place of whatever had its name: a link is replaced,
// never written through, and someone else's file of that name never receives the log.
TEST_F(LogView, SaveDecryptedLogNeverWritesThroughALinkOrIntoAnotherFile) {
    test::WriteBytes(root.Path() / "elsewhere", "keep");
    std::filesystem::create_symlink(root.Path() / "elsewhere", "quorvexlog.txt");
    View().Click(res::kViewLogButton);
    Shown();
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{SavedMessage()});
    EXPECT_EQ(test::ReadBytes(root.Path() / "elsewhere"), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink("quorvexlog.txt"));
    EXPECT_NE(test::ReadBytes("quorvexlog.txt").find("Program Started"), std::string::npos);

    std::filesystem::remove("quorvexlog.txt");
    test::WriteBytes("quorvexlog.txt", "another user's file");
    ASSERT_EQ(::chmod("quorvexlog.txt", 0644), 0);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{SavedMessage()});
    struct stat st;
    ASSERT_EQ(::stat("quorvexlog.txt", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(test::ReadBytes("quorvexlog.txt").find("Program Started"), std::string::npos);
}
#endif

TEST_F(LogView, LogThatCannotBeOpenedForViewing) {
    // Only the open for reading fails: the mode is not entered, the list stays, and the log
    // goes on taking entries (a copy "saved" from here would hold the restrictions).
    // The count lives in the hook: it is still called by the teardown, after this body.
    testPlatform.faulty.onOpen = [failures = 1](const std::string& path) mutable {
        return !(path == kLog && failures-- > 0);
    };
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Shown(), Lines{Message("Unable to open log file for viewing")});
    ExpectNormalMode(false);
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
    EXPECT_TRUE(View().log.IsOpen());
}

TEST_F(LogView, LogThatCannotBeReadForViewingLeavesTheMode) {
    View().log.WriteLogLine(std::string(200000, 'x') + "\n");
    testPlatform.faulty.failReads.insert(kLog);
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Shown(), Lines{Message("Unable to open log file for viewing")});
    ExpectNormalMode(false);
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
}

TEST_F(LogView, ResetIsRefusedWhileViewing) {
    View().passwords.Lock();
    ui.Expect(res::kPasswordDialog,
              {H::Type(res::kPasswordEdit, kPassword), H::Click(res::kPasswordOk)});
    View().Click(res::kViewLogButton);
    Shown();
    View().Click(res::kCmdResetLogFile);  // no password asked
    EXPECT_EQ(Shown(), Lines{Message("Cannot reset log file while viewing it. Close it first.",
                                     "Quorvex", kMbIconExclamation)});
}

TEST_F(LogView, ResetLeavesOnlyTheHeaderAndItsEntry) {
    ui.Answer(kIdNo);
    View().Click(res::kCmdResetLogFile);
    EXPECT_EQ(Shown(), Lines{Message("This will clear contents of log file. Continue?", "Quorvex",
                                     kMbYesNo | kMbIconQuestion)});
    ui.Answer(kIdYes);
    View().Click(res::kCmdResetLogFile);
    EXPECT_EQ(Shown(), (Lines{Message("This will clear contents of log file. Continue?", "Quorvex",
                                      kMbYesNo | kMbIconQuestion),
                              Message("Log file has been cleared.")}));
    View().Click(res::kViewLogButton);
    EXPECT_EQ(ListLines(),
              (Lines{"Quorvex Log Created", "2003-03-07 09:05:00 User reset the log file"}));
}

// The reset says what happened: "cleared" only when the log holds just its header, and when
// the new log cannot take the old one's place, a failure, with the history kept.
constexpr const char* kLogPath = "C:\\Windows\\System32\\Quorvexlog.log";

struct ResetFault {
    const char* name;
    std::function<void(test::FaultyFileSystem&)> inject;
    bool cleared;
};

void PrintTo(const ResetFault& c, std::ostream* out) {
    *out << c.name;
}

class LogReset : public LogView, public ::testing::WithParamInterface<ResetFault> {};

TEST_P(LogReset, SaysWhatHappenedToTheLog) {
    View().log.Close();
    const std::string history = ReadSystem(kLog);
    ASSERT_NE(history.find("Program Started"), std::string::npos);
    View().log.OpenLogFile();
    GetParam().inject(testPlatform.faulty);
    ui.Answer(kIdYes);
    View().Click(res::kCmdResetLogFile);
    const std::string question = Message("This will clear contents of log file. Continue?",
                                         "Quorvex", kMbYesNo | kMbIconQuestion);
    if (GetParam().cleared) {
        EXPECT_EQ(Shown(), (Lines{question, Message("Log file has been cleared.")}));
    } else {
        EXPECT_EQ(
            Shown(),
            (Lines{question, Message(std::string(text::kLogNotCleared), "Error", kMbIconStop)}));
    }
    test::FaultyFileSystem& f = testPlatform.faulty;
    f.failRemove = false;
    f.failOpen.clear();
    f.failWritesTo.clear();
    f.failCommitTo.clear();
    f.failIdentify.clear();
    EXPECT_TRUE(View().log.IsOpen());
    View().log.WriteLogLine("after\n");
    View().log.Close();
    EXPECT_EQ(ReadSystem(kLog),
              (GetParam().cleared
                   ? Text("Quorvex Log Created\n\n2003-03-07 09:05:00 User reset the log file\n")
                   : history) +
                  Text("2003-03-07 09:05:00 after\n"));
    EXPECT_FALSE(ExistsSystem(std::string(kLog) + ".new"));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LogReset,
    ::testing::Values(
        ResetFault{"OldLogCannotBeRemoved", [](test::FaultyFileSystem& f) { f.failRemove = true; },
                   true},
        ResetFault{
            "NewLogCannotBeMade",
            [](test::FaultyFileSystem& f) { f.failOpen.insert(std::string(kLogPath) + ".new"); },
            false},
        ResetFault{"DiskFullWritingTheHeader",
                   [](test::FaultyFileSystem& f) {
                       f.failWritesTo.insert(std::string(kLogPath) + ".new");
                       f.writeBudget = 5;
                   },
                   false},
        ResetFault{"NewLogCannotTakeTheOldOnesPlace",
                   [](test::FaultyFileSystem& f) { f.failCommitTo.insert(kLogPath); }, false},
        ResetFault{"LogCannotBeLookedAt",
                   [](test::FaultyFileSystem& f) { f.failIdentify.insert(kLogPath); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogView, DoubleClickStillWorksOnALogLine) {
    View().Click(res::kViewLogButton);
    ui.Answer(kIdNo);
    View().DoubleClick(res::kRestrictionList, 1);  // "-== Program Started on ..."
    EXPECT_EQ(Shown(),
              Lines{Message("\"Program Started on 3/7/2003 - 9:5 ==-\" has no information. "
                            "Enter info now?",
                            "Info", kMbYesNo | kMbIconQuestion)});
}

TEST_F(LogView, ClosingTheProgramWhileViewingScramblesTheLog) {
    View().Click(res::kViewLogButton);
    Stop();
    EXPECT_FALSE(ExistsSystem(kLog));
    EXPECT_TRUE(ExistsSystem("C:\\Windows\\System32\\Quorvexlog.cpt"));
}

// The hosts file is let go while the log is shown; one that another program rewrote with a
// comment first is normalised when the list comes back, and the log says so. What that
// program changed is asked about, as at a start.
TEST_F(LogView, NormalisationOnLeavingIsLogged) {
    View().Click(res::kViewLogButton);
    // Another program rewrites the hosts file; the record of the last save stays.
    WriteSystem(kHostsPath, "# rewritten\n0.0.0.0 c.example\n");
    ui.Answer(kIdOk);  // "Host file not formatted."
    ui.Answer(kIdNo);  // keep the file as it is
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Shown(),
              (Lines{Message("Host file not formatted.", "Info", 0x30),
                     Message("The host file was changed outside Quorvex since it was last saved "
                             "on 3/7/2003 - 9:5: 2 restrictions were removed and 1 lines were "
                             "added. Restore the removed restrictions?",
                             "Info", kMbYesNo | kMbIconQuestion)}));
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 c.example"});
    EXPECT_EQ(ReadSystem(kOriginalHostsPath), "# rewritten\n0.0.0.0 c.example\n");
    View().log.Close();
    const std::string log = test::WithoutLogTimes(ReadSystem(kLog));
    const std::string entries = Text(
        "Host file normalised; the original is kept as hosts.before-quorvex\n"
        "Host file changed outside Quorvex since 3/7/2003 - 9:5: 2 restrictions removed (0.0.0.0 "
        "a.example, 0.0.0.0 b.example), 1 lines added; the host file was kept as it is\n");
    ASSERT_GE(log.size(), entries.size());
    EXPECT_EQ(log.substr(log.size() - entries.size()), entries);
}

}  // namespace
}  // namespace qv

// The hosts file when things go wrong: read errors, special files, changes made by another
// program, and saves whose reopening or syncing fails. The list shown and the file on disk
// never disagree silently, and no save writes a list that is not the whole file.
#include "support/AppFixture.h"

#include <filesystem>

#include "res/Resource.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

std::string ManyLines(int count, const std::string& first = "") {
    std::string text = first;
    for (int i = 0; i < count; ++i) {
        text += "0.0.0.0 host" + std::to_string(i) + ".example\n";
    }
    return text;
}

class HostsFaults : public AppFixture {
protected:
    // Settings are installed before each test, so Start finds them. Tests that need other settings
    // call Stop and install again.
    HostsFaults() { InstallSettings(); }
    void Add(const std::string& url) {
        // The dialog script has to be queued before the click, because the dialog opens and runs
        // inside Click.
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, url), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
    }
};

// A read that fails part way is an error: no list, no normalising, and no save may write
// until a load has read the whole file.
struct ReadErrorCase {
    const char* name;
    std::string content;
    // The message boxes expected during Start, in order. The test appends "main window shown"
    // because they all come before the window.
    Lines messages;
};

class HostsReadError : public HostsFaults, public ::testing::WithParamInterface<ReadErrorCase> {};

TEST_P(HostsReadError, NothingIsListedAndNothingIsWritten) {
    const ReadErrorCase& c = GetParam();
    WriteHosts(c.content);
    // Every read of the hosts file fails, which is why the expected boxes carry the disk-full
    // reason line.
    testPlatform.faulty.failReads.insert(kHostsPath);
    Start();
    Lines expected = c.messages;
    expected.push_back("main window shown");
    EXPECT_EQ(Shown(), expected);
    EXPECT_TRUE(ListLines().empty());
    EXPECT_FALSE(View().hostsFile.Loaded());
    // Half a file is no copy of it either.
    EXPECT_FALSE(ExistsSystem(kOriginalHostsPath));
    EXPECT_FALSE(ExistsSystem(std::string(kOriginalHostsPath) + ".new"));

    // The password gate would otherwise stop Add.
    View().passwords.Unlock();
    Add("new.example");
    View().Click(res::kSaveButton);
    // The save refuses with the unreadable text alone: at save time no system call failed, so
    // there is no reason line.
    EXPECT_EQ(Shown(), (Lines{"dialog 131", Message(std::string(text::kHostsUnreadable))}));
    // Compared with the raw content, byte for byte, because nothing may have touched the file.
    EXPECT_EQ(Hosts(), c.content);
    EXPECT_TRUE(View().restrictions.PendingChange());
    // Zero replace calls shows the save stopped before it tried to replace the hosts file, not
    // that a replacement failed.
    EXPECT_EQ(testPlatform.faulty.replaceCalls, 0);
}

// With a comment on the first line, the not-formatted box comes first and the read error follows
// it. Without the comment, only the read error is shown.
INSTANTIATE_TEST_SUITE_P(
    Loads, HostsReadError,
    ::testing::Values(ReadErrorCase{"Plain",
                                    ManyLines(10000),
                                    {DescribeMessage(std::string(text::kHostsUnreadable) + "\n" +
                                                         test::ReasonLine(test::kDiskFull),
                                                     "", kMbOk)}},
                      ReadErrorCase{"CommentFirst",
                                    ManyLines(10000, "# a blocklist\n"),
                                    {DescribeMessage("Host file not formatted.", "Info", 0x30),
                                     DescribeMessage(std::string(text::kHostsUnreadable) + "\n" +
                                                         test::ReasonLine(test::kDiskFull),
                                                     "", kMbOk)}}),
    [](const auto& info) { return std::string(info.param.name); });

// After a failed load, leaving the log view loads again; a load that works makes saves work.
TEST_F(HostsFaults, ALaterLoadThatWorksAllowsSavesAgain) {
    WriteHosts(ManyLines(10000));
    testPlatform.faulty.failReads.insert(kHostsPath);
    Start();
    View().passwords.Unlock();
    // Reads work again from here. Going to the log view and back is what triggers the second load.
    testPlatform.faulty.failReads.clear();
    View().Click(res::kViewLogButton);
    View().Click(res::kViewLogButton);
    // All 10000 lines are back, so the whole file was read, and the save below writes them
    // together with the added line.
    EXPECT_EQ(ListLines().size(), 10000u);
    Add("new.example");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text(ManyLines(10000) + "0.0.0.0 new.example\n"));
}

TEST_F(HostsFaults, FolderInPlaceOfTheHostsFileIsNoHostsFile) {
    // A folder where the hosts file should be: the open fails with the is-a-folder reason, and the
    // folder is left in place.
    std::filesystem::create_directories(Real(kHostsPath));
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Unable to open input host file. (OpenFiles())\n" +
                                      test::ReasonLine(test::kIsAFolder)),
                              "main window shown"}));
    EXPECT_FALSE(View().hostsFile.Loaded());
    EXPECT_TRUE(std::filesystem::is_directory(Real(kHostsPath)));
}

// The Save that works but whose files cannot be opened again says so in the status line.
TEST_F(HostsFaults, SavedButNotReopened) {
    WriteHosts("0.0.0.0 a.example\n");
    Start();
    Add("new.example");
    // Drains the messages shown so far, so the expectation below covers only the save.
    Shown();
    // Every open succeeds except that of the hosts path, so the save's replacement goes through
    // and only the reopening afterwards fails.
    testPlatform.faulty.onOpen = [](const std::string& path) { return path != kHostsPath; };
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{Message("Unable to open input host file. (OpenFiles())\n" +
                                     test::ReasonLine(test::kDiskFull))});
    EXPECT_EQ(Label(res::kStatus1), "Input File Is Closed");
    // The change counts as saved even though the file is now closed, as the status line reports.
    EXPECT_FALSE(View().restrictions.PendingChange());
    testPlatform.faulty.onOpen = nullptr;
    EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n0.0.0.0 new.example\n"));
}

TEST_F(HostsFaults, ReplaceThatCannotBeSyncedIsSaidButCountsAsSaved) {
    WriteHosts("0.0.0.0 a.example\n");
    Start();
    Add("new.example");
    Shown();
    // The replacement happens, but syncing it is reported as failed. The user gets an info box,
    // and the save still counts and the file stays open.
    testPlatform.faulty.replaceNotDurable = true;
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{Message(std::string(text::kHostsNotDurable), "Info", 0x30)});
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_EQ(Label(res::kStatus1), "Input File Is Open");
    EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n0.0.0.0 new.example\n"));
}

// A line the fill left out as hidden and that the user adds again is written once.
TEST_F(HostsFaults, HiddenLineAddedAgainIsWrittenOnce) {
    // Stop first, so the restart reads the settings file with the hidden entry.
    Stop();
    InstallSettings("[hidden.example]\nHidden=1\n");
    WriteHosts("0.0.0.0 Hidden.Example\n0.0.0.0 shown.example\n");
    Start();
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 shown.example"});
    Add("hidden.example");
    View().Click(res::kSaveButton);
    // The hidden "Hidden.Example" line is not written a second time. Only the added, lower-cased
    // line ends up at the end of the file.
    EXPECT_EQ(Hosts(), Text("0.0.0.0 shown.example\n0.0.0.0 hidden.example\n"));
}

// Descriptions and the hidden flag live in the settings file: a write that fails is said.
TEST_F(HostsFaults, DescriptionThatCannotBeStoredIsSaid) {
    WriteHosts("0.0.0.0 www.a.example\n");
    Start();
    Shown();
    // Only writes to the settings file fail. The hosts list itself still takes the new line.
    testPlatform.profile.failWrites = true;
    ui.Expect(res::kNewRestrictionDialog,
              {test::NameTypedOnly(), H::Type(res::kUrlEdit, "www.new.example"),
               H::Type(res::kDescriptionEdit, "d"), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    const std::string notStored =
        Message(std::string(text::kSettingsNotStored), "Error", kMbIconStop);
    EXPECT_EQ(Shown(), (Lines{"dialog 131", notStored}));
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 www.a.example", "0.0.0.0 www.new.example"}));

    // Entering information for an entry without any.
    View().restrictionList.Select(0);
    // Answers yes to the question that the double-click on an entry without information asks
    // first.
    ui.Answer(kIdYes);
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kDescriptionEdit, "text"), H::Click(res::kIdOk)});
    ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
    View().DoubleClick(res::kRestrictionList, 0);
    Lines shown = Shown();
    ASSERT_GE(shown.size(), 3u);
    // The third box shown is the failed store of the description entered here.
    EXPECT_EQ(shown[2], notStored);
}

// Someone who just failed the start-up password gets nothing done to the hosts file: no
// normalising, no swap file.
TEST_F(HostsFaults, RefusedStartUpPasswordLeavesTheHostsFileAlone) {
    Stop();
    InstallSettings();
    CProfileFile profile(platform->Profile());
    profile.SetPath(kIni);
    // Makes the start ask for a password. After three wrong tries the program quits ("quit 0")
    // before the main window appears.
    ASSERT_TRUE(profile.WriteBool("Main", "ReqPass", 1));
    const std::string content = "# my own notes\n127.0.0.1 localhost\n";
    WriteHosts(content);
    const std::string notCorrect =
        Message("The password is not correct.", "Info", kMbOk | kMbIconExclamation);
    Lines shown;
    for (int tries = 0; tries < 3; ++tries) {
        ui.Expect(res::kPasswordDialog,
                  {H::Type(res::kPasswordEdit, "wrong"), H::Click(res::kPasswordOk)});
        shown.insert(shown.end(), {"dialog 130", notCorrect});
    }
    shown.insert(shown.end(), {"quit 0", "main window shown"});
    Start();
    EXPECT_EQ(Shown(), shown);
    // The file is unchanged in its raw bytes, the unnormalised comment line included, and no swap
    // file exists either after the refused start or after Stop.
    EXPECT_EQ(Hosts(), content);
    EXPECT_FALSE(ExistsSystem(kSwapPath));
    Stop();
    EXPECT_EQ(Hosts(), content);
    EXPECT_FALSE(ExistsSystem(kSwapPath));
}

#ifndef _WIN32
TEST_F(HostsFaults, SpecialFileInPlaceOfTheHostsFileDoesNotHang) {
    // A named pipe in place of the hosts file: opening it must not block waiting for a writer, and
    // it is refused without a reason line.
    ASSERT_EQ(::mkfifo(Real(kHostsPath).c_str(), 0644), 0);
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Unable to open input host file. (OpenFiles())"),
                              "main window shown"}));
    Stop();
    Shown();
    std::filesystem::remove(Real(kHostsPath));
    // A link to an endless device is refused the same way instead of being read forever.
    std::filesystem::create_symlink("/dev/zero", Real(kHostsPath));
    Start();
    EXPECT_EQ(Shown(), (Lines{Message("Unable to open input host file. (OpenFiles())"),
                              "main window shown"}));
}

// Nobody else may write into the swap file before it becomes the hosts file.
TEST_F(HostsFaults, SwapFileIsPrivateWhateverTheUmask) {
    WriteHosts("0.0.0.0 a.example\n");
    // With umask 0 the swap file would be open to everyone unless it is created with 0600
    // explicitly. The old umask is restored right after Start so later tests are not affected.
    mode_t old = ::umask(0);
    Start();
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(Real(kSwapPath).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// On Linux the hold on the hosts file is only advisory: what other programs did meanwhile is
// noticed before the list replaces it.
struct OtherProgramCase {
    const char* name;
    void (*change)(const std::string& hosts);
    const char* detail;  // what changed, under the question
};

// Adds one line and removes nothing, which the question reports as "0 restrictions were removed
// and 1 lines were added".
void Append(const std::string& hosts) {
    test::WriteBytes(hosts, test::ReadBytes(hosts) + "0.0.0.0 theirs.example\n");
}
void RewriteInPlace(const std::string& hosts) {
    std::string bytes = test::ReadBytes(hosts);
    // Turns the first '0' of the a.example line into '1' while keeping the same size and the same
    // file, so the a.example line counts as removed and the changed line as added.
    bytes[0] = '1';
    FILE* f = std::fopen(hosts.c_str(), "r+");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
void RenameOver(const std::string& hosts) {
    test::WriteBytes(hosts + ".theirs", "0.0.0.0 theirs.example\n");
    ASSERT_EQ(std::rename((hosts + ".theirs").c_str(), hosts.c_str()), 0);
}

class HostsChangedElsewhere : public HostsFaults,
                              public ::testing::WithParamInterface<OtherProgramCase> {
protected:
    void SetUp() override {
        WriteHosts("0.0.0.0 a.example\n");
        Start();
        Add("new.example");
        Shown();
        // Runs after Add, so a change to the list is pending when the other program changes the
        // file. `theirs` records the bytes it left behind.
        GetParam().change(Real(kHostsPath).string());
        theirs = test::ReadBytes(Real(kHostsPath));
    }
    std::string theirs;
};

// Answering no writes nothing, and the change stays pending with Save still available.
TEST_P(HostsChangedElsewhere, NoKeepsTheirVersionAndTheChangePending) {
    ui.Answer(kIdNo);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(),
              Lines{Message(std::string(text::kHostsChangedQuestion) + "\n" + GetParam().detail,
                            "Info", kMbYesNo | kMbIconQuestion)});
    EXPECT_EQ(test::ReadBytes(Real(kHostsPath)), theirs);
    EXPECT_TRUE(View().restrictions.PendingChange());
    EXPECT_TRUE(Enabled(res::kSaveButton));
}

TEST_P(HostsChangedElsewhere, YesReplacesItAndTheNextSaveDoesNotAsk) {
    ui.Answer(kIdYes);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(),
              Lines{Message(std::string(text::kHostsChangedQuestion) + "\n" + GetParam().detail,
                            "Info", kMbYesNo | kMbIconQuestion)});
    // Answering yes overwrites their version with the list, so their line is gone. The next save
    // then asks nothing, because the file matches what was written.
    EXPECT_EQ(Hosts(), "0.0.0.0 a.example\n0.0.0.0 new.example\n");
    EXPECT_FALSE(View().restrictions.PendingChange());
    Add("newer.example");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{"dialog 131"});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, HostsChangedElsewhere,
    ::testing::Values(OtherProgramCase{"Appended", Append,
                                       "Outside Quorvex since 3/7/2003 - 9:5: 0 "
                                       "restrictions were removed and 1 lines were added."},
                      OtherProgramCase{"RewrittenInPlace", RewriteInPlace,
                                       "Outside Quorvex since 3/7/2003 - 9:5: 1 "
                                       "restrictions were removed and 1 lines were added."},
                      OtherProgramCase{"RenamedOver", RenameOver,
                                       "Outside Quorvex since 3/7/2003 - 9:5: 1 "
                                       "restrictions were removed and 1 lines were added."}),
    [](const auto& info) { return std::string(info.param.name); });

// Without any outside change, the save shows no question and no message at all.
TEST_F(HostsFaults, UnchangedFileIsSavedWithoutAsking) {
    WriteHosts("0.0.0.0 a.example\n");
    Start();
    Add("new.example");
    Shown();
    View().Click(res::kSaveButton);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Hosts(), "0.0.0.0 a.example\n0.0.0.0 new.example\n");
}
#endif

}  // namespace
}  // namespace qv

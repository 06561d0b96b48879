// A save never loses the hosts file: failures leave it as it was and the changes pending.
#include "support/AppFixture.h"

#include "res/Resource.h"
#include "support/NameTypedOnly.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

// The fixture's file uses CR LF endings. A failed save must leave it byte for byte as it was,
// while successful saves are compared with Text(...) of LF lines.
const std::string kOriginal = "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";

// SetUp adds "new.example" without saving, so every test starts with a change pending and Save
// enabled.
class SaveSafety : public AppFixture {
protected:
    void SetUp() override {
        WriteHosts(kOriginal);
        InstallSettings();
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        ui.Expect(
            res::kNewRestrictionDialog,
            {test::NameTypedOnly(), H::Type(res::kUrlEdit, "new.example"), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
        Shown();
    }
    // Saves, expecting the save to fail.
    void FailingSave() {
        // Records the status text before the save, so that ExpectNothingSaved can check the save
        // left it unchanged.
        labelBefore = Label(res::kStatus1);
        View().Click(res::kSaveButton);
    }
    // A failed save must leave the hosts file, the pending change, Save and the status text as
    // they were, with no "User refreshed files" entry. The log is closed so that it can be read.
    void ExpectNothingSaved() {
        EXPECT_EQ(Hosts(), kOriginal);
        EXPECT_TRUE(View().restrictions.PendingChange());
        EXPECT_TRUE(Enabled(res::kSaveButton));
        EXPECT_EQ(Label(res::kStatus1), labelBefore);
        View().log.Close();
        EXPECT_EQ(ReadSystem(kLog).find("User refreshed files"), std::string::npos);
    }
    std::string labelBefore;
};

TEST_F(SaveSafety, FailedReplaceKeepsTheHostsFile) {
    // Makes the step that replaces the hosts file fail.
    testPlatform.faulty.failReplace = true;
    FailingSave();
    EXPECT_EQ(labelBefore, "Input File Has Changed");
    EXPECT_EQ(Shown(), Lines{Message("Unable to replace host file. (ReplaceHostsFile())\n" +
                                     test::ReasonLine(test::kDiskFull))});
    ExpectNothingSaved();
    // The files were opened again: a later save works.
    EXPECT_EQ(Label(res::kStatus2), "Output File Is Open");
    testPlatform.faulty.failReplace = false;
    // ExpectNothingSaved closed the log.
    View().log.OpenLogFile();
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 new.example\n"));
    EXPECT_FALSE(View().restrictions.PendingChange());
}

TEST_F(SaveSafety, SwapFileThatCannotBeWrittenCompletelyIsNotUsed) {
    // Reopen the swap file through a file system that fills up after a few bytes.
    testPlatform.faulty.failWritesTo.insert(kSwapPath);
    // Writes to the swap file fail after 10 bytes, so the list cannot be written out in full.
    testPlatform.faulty.writeBudget = 10;
    // Opening the swap file again puts it under the faulty write rules.
    View().hostsFile.OpenFiles();
    FailingSave();
    EXPECT_EQ(Shown(), Lines{Message("Unable to replace host file. (ReplaceHostsFile())\n" +
                                     test::ReasonLine(test::kDiskFull))});
    // An incomplete swap file never reaches the replace step.
    EXPECT_EQ(testPlatform.faulty.replaceCalls, 0);
    ExpectNothingSaved();
}

TEST_F(SaveSafety, SaveWithoutASwapFileWritesNothing) {
    // With the swap file closed and opening it refused, the save reports the open failure and
    // replaces nothing.
    View().hostsFile.CloseSwapFile();
    testPlatform.faulty.failOpen.insert(kSwapPath);
    FailingSave();
    EXPECT_EQ(Shown(), Lines{Message("Unable to open output file.(OpenFiles())\n" +
                                     test::ReasonLine(test::kDiskFull))});
    EXPECT_EQ(testPlatform.faulty.replaceCalls, 0);
    ExpectNothingSaved();
}

TEST_F(SaveSafety, SwapFileThatCouldNotBeMadeEarlierIsMadeAtTheSave) {
    // The swap file is closed but can be opened, so the save opens it itself and succeeds without
    // a message.
    View().hostsFile.CloseSwapFile();
    View().Click(res::kSaveButton);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 new.example\n"));
    EXPECT_FALSE(View().restrictions.PendingChange());
}

TEST_F(SaveSafety, HiddenLinesAreWrittenBackAfterTheList) {
    Stop();
    // Both Hidden=1 sections match their hosts lines without regard to case, and "hidden.two  "
    // also matches despite its trailing spaces.
    InstallSettings("[hidden.one]\nHidden=1\n[HIDDEN.TWO]\nHidden=1\n");
    WriteHosts("0.0.0.0 Hidden.One\n0.0.0.0 shown.example\n0.0.0.0 hidden.two  \n");
    Start();
    View().passwords.Unlock();
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 shown.example"});
    View().restrictionList.Select(0);
    View().Click(res::kRemoveButton);
    View().Click(res::kSaveButton);
    // The hidden lines come back after the list, exactly as they were read, with their case and
    // trailing spaces kept.
    EXPECT_EQ(Hosts(), Text("0.0.0.0 Hidden.One\n0.0.0.0 hidden.two  \n"));
}

#ifndef _WIN32
// The hosts file is set to 0644, and to owner and group 0 when running as root. A 077 umask while
// the swap file is made would give new files no group or other permissions, yet the saved file
// keeps 0644 and its owner.
TEST_F(SaveSafety, SavedHostsFileKeepsItsModeAndOwner) {
    std::string hosts = Real(kHostsPath).string();
    ASSERT_EQ(::chmod(hosts.c_str(), 0644), 0);
    // Changing the owner is attempted only as root.
    bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(hosts.c_str(), 0, 0), 0);
    }
    mode_t old = ::umask(077);
    View().hostsFile.OpenFiles();  // a swap file made under the strict umask
    View().Click(res::kSaveButton);
    ::umask(old);
    struct stat st;
    ASSERT_EQ(::stat(hosts.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    if (root) {
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_gid, 0u);
    }
    EXPECT_NE(Hosts().find("new.example"), std::string::npos);
}
#endif

}  // namespace
}  // namespace qv

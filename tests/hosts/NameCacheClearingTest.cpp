// After a save the system's name caches are cleared, so the saved file takes effect for new
// connections at once; what was cleared, and what could not be, goes into the log. Through
// the headless toolkit, with the platform's recording caches.
#include "support/AppFixture.h"

#include "res/Resource.h"
#include "support/FrontEndText.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;
using Result = NameCacheClearing::Result;

class NameCacheClearingFlow : public AppFixture {
protected:
    void StartWith(const std::string& hosts) {
        WriteHosts(hosts);
        InstallSettings();
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        Shown();
    }
    void Add(const std::string& url) {
        // The name typed alone: the whole-site additions have tests of their own.
        ui.Expect(res::kNewRestrictionDialog,
                  {H::Type(res::kUrlEdit, url), test::NameTypedOnly(), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
        Shown();  // the entry dialog; the tests of Add check it
    }
    // The log's entries after the start banner.
    std::string LogAfterStart() {
        View().log.Close();
        std::string text = test::WithoutLogTimes(ReadSystem(kLog));
        View().log.OpenLogFile();
        size_t banner = text.find(Text(" ==-\n"));
        return banner == std::string::npos ? text : text.substr(banner + Text(" ==-\n").size());
    }
    int Clearings() const { return testPlatform.caches.clearings; }
};

// What the caches answer, and the entries the log then has after the save's own.
struct ClearingCase {
    const char* name;
    std::vector<NameCacheClearing> answer;
    const char* entries;
};

TEST_F(NameCacheClearingFlow, EverySaveClearsTheCachesAndLogsWhatCameOfIt) {
    const ClearingCase cases[] = {
        {"nothing running", {}, ""},
        {"one cleared", {{"DNS Client", Result::Cleared, 0}}, "Name cache cleared: DNS Client\n"},
        {"two cleared",
         {{"systemd-resolved", Result::Cleared, 0}, {"nscd", Result::Cleared, 0}},
         "Name cache cleared: systemd-resolved, nscd\n"},
        {"a failed call",
         {{"DNS Client", Result::Failed, 5}},
         "Name cache not cleared: DNS Client (it failed, code 5)\n"},
        {"killed by a signal",
         {{"nscd", Result::Failed, -1}},
         "Name cache not cleared: nscd (its command ended abnormally)\n"},
        {"not started",
         {{"nscd", Result::NotStarted, 2}},
         "Name cache not cleared: nscd (its command could not be run, error 2)\n"},
        {"one timed out, the other cleared",
         {{"systemd-resolved", Result::TimedOut, 0}, {"nscd", Result::Cleared, 0}},
         "Name cache not cleared: systemd-resolved (no answer within 2 s, stopped)\n"
         "Name cache cleared: nscd\n"},
    };
    StartWith("127.0.0.1 localhost\n");
    EXPECT_EQ(Clearings(), 0) << "a start saves nothing";
    std::string hosts = "127.0.0.1 localhost\n";
    std::string log =
        "No record of the last save was found; one is made from the host file as it is\n";
    int n = 0;
    for (const ClearingCase& c : cases) {
        SCOPED_TRACE(c.name);
        testPlatform.caches.answer = c.answer;
        const std::string name = "site" + std::to_string(++n) + ".example";
        Add(name);
        View().Click(res::kSaveButton);
        // Whatever came of the clearing, the save is done and nothing is shown.
        EXPECT_EQ(Clearings(), n);
        hosts += "0.0.0.0 " + name + "\n";
        EXPECT_EQ(Hosts(), Text(hosts));
        EXPECT_FALSE(View().restrictions.PendingChange());
        EXPECT_FALSE(Enabled(res::kSaveButton));
        EXPECT_EQ(Shown(), Lines{});
        log += "User added \"" + name + "\" to restrictions\nUser refreshed files\n" + c.entries;
        EXPECT_EQ(LogAfterStart(), Text(log));
    }
}

// Only a save that put the file in place clears: a failed one, or a start that normalised
// the file, does not.
TEST_F(NameCacheClearingFlow, NothingIsClearedWithoutASave) {
    StartWith("# a comment\n0.0.0.0 a.example\n");  // normalised at the start
    EXPECT_EQ(Clearings(), 0);
    EXPECT_EQ(Hosts(), Text("0.0.0.0 a.example\n"));
    testPlatform.caches.answer = {{"nscd", Result::Cleared, 0}};
    Add("b.example");
    testPlatform.faulty.failReplace = true;
    View().Click(res::kSaveButton);
    Shown();  // the failed replace says so; its own tests check how
    EXPECT_TRUE(View().restrictions.PendingChange());
    EXPECT_EQ(Clearings(), 0);
    EXPECT_EQ(LogAfterStart().find(Text("Name cache")), std::string::npos);
    testPlatform.faulty.failReplace = false;
    View().log.OpenLogFile();
    View().Click(res::kSaveButton);
    EXPECT_EQ(Clearings(), 1);
    EXPECT_NE(LogAfterStart().find(Text("User refreshed files\nName cache cleared: nscd\n")),
              std::string::npos);
}

// The saves the program makes for the user elsewhere clear too: Yes to the question at
// closing, and Yes to the question before the log is shown.
TEST_F(NameCacheClearingFlow, SavesAskedForAtClosingAndBeforeTheLogClearToo) {
    StartWith("127.0.0.1 localhost\n");
    Add("a.example");
    ui.Answer(kIdYes);  // save the pending change first
    View().Click(res::kViewLogButton);
    EXPECT_EQ(Clearings(), 1);
    View().Click(res::kViewLogButton);  // back to the list
    Add("b.example");
    ui.Answer(kIdYes);  // save before closing
    EXPECT_TRUE(View().CanClose());
    EXPECT_EQ(Clearings(), 2);
    Shown();
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 a.example\n0.0.0.0 b.example\n"));
}

// Where the name service slows down with very large hosts files (Windows), the first save
// of more than 50,000 lines in a run says so, once; elsewhere nothing is said.
TEST_F(NameCacheClearingFlow, AVeryLargeSavedFileIsNotedOncePerRunOnWindows) {
    std::string hosts = "127.0.0.1 localhost\n";
    for (size_t i = 1; i < kLargeHostsFileLines - 1; ++i) {
        hosts += "0.0.0.0 h" + std::to_string(i) + ".example\n";
    }
    StartWith(hosts);
    ASSERT_EQ(View().restrictionList.Count(), kLargeHostsFileLines - 1);
    const std::string note = Message(std::string(text::kLargeHostsFileNote), "Info", 0x40);
    Add("at-the-limit.example");  // 50,000 lines: not more than the limit
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{});
    Add("over-the-limit.example");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), kNameServiceSlowWithLargeHostsFiles ? Lines{note} : Lines{});
    Add("once-is-enough.example");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Shown(), Lines{});
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_EQ(Clearings(), 3);
#ifdef _WIN32
    static_assert(kNameServiceSlowWithLargeHostsFiles);
#endif
}

}  // namespace
}  // namespace qv

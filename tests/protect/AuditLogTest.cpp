// The log as an audit trail, through whole runs of the program: every entry with the time it
// was written, removals and description changes by name, changes dropped at exit, the reset,
// and the wrong passwords of the start-up prompt.
#include "support/AppFixture.h"

#include <algorithm>
#include <functional>

#include "domain/FileScrambler.h"
#include "res/Resource.h"
#include "settings/CProfileFile.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

constexpr const char* kScrambledLog = "C:\\Windows\\System32\\Quorvexlog.cpt";

// The lines of a log's text, without their line ends; empty lines kept.
Lines LinesOf(const std::string& text) {
    Lines lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? end : end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return lines;
}

class AuditLog : public AppFixture {
protected:
    void SetUp() override {
        WriteHosts("0.0.0.0 a.example\n0.0.0.0 b.example\n");
        InstallSettings();
    }
    // The log's lines while the program runs (it is let go for the read).
    Lines LogLines() {
        View().log.Close();
        std::string text = ReadSystem(kLog);
        View().log.OpenLogFile();
        return LinesOf(text);
    }
    // The log's lines between runs.
    Lines LogLinesBetweenRuns() {
        std::string bytes = ReadSystem(kScrambledLog);
        FileScrambler::Scramble(bytes);
        return LinesOf(bytes);
    }
    // The lines the log gained since `before`.
    static Lines Since(const Lines& before, const Lines& now) {
        EXPECT_GE(now.size(), before.size());
        EXPECT_TRUE(std::equal(before.begin(), before.end(), now.begin()))
            << "the log's earlier lines changed";
        return Lines(now.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), now.size())),
                     now.end());
    }
    void SetClock(int hour, int minute, int second) {
        testPlatform.clock.now = LocalTime{2026, 12, 13, hour, minute, second};
    }
    void Select(size_t line) { View().restrictionList.Select(static_cast<int>(line)); }
    void RequirePasswordAtStart() {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        profile.WriteBool("Main", "ReqPass", 1);
    }
    const std::string kNotCorrect =
        Message("The password is not correct.", "Info", kMbOk | kMbIconExclamation);
};

// The form of the time in front of every entry, once: zero-padded, sortable, local time as
// the clock gives it.
TEST(LogTime, FormTable) {
    struct Case {
        LocalTime time;
        const char* text;
    };
    for (Case c : {Case{{2026, 12, 13, 18, 51, 39}, "2026-12-13 18:51:39"},
                   Case{{2003, 3, 7, 9, 5, 0}, "2003-03-07 09:05:00"},
                   Case{{2004, 1, 1, 0, 0, 9}, "2004-01-01 00:00:09"},
                   Case{{999, 10, 31, 23, 59, 59}, "0999-10-31 23:59:59"}}) {
        EXPECT_EQ(FormatLogTime(c.time), c.text);
        EXPECT_TRUE(test::StartsWithLogTime(std::string(c.text) + " entry")) << c.text;
    }
    // Lines that only look like a time are not taken for one.
    for (const char* line :
         {"2026-12-13 18:51:39", "2026-13-13 18:51:39 x", "2026/12/13 18:51:39 x",
          "User added \"a\" to restrictions", "-== Program Started on 3/7/2003 - 9:5 ==-"}) {
        EXPECT_FALSE(test::StartsWithLogTime(line)) << line;
    }
}

// One entry is one line: its own line end or one added, and a line break inside a name from
// outside (a file path) cannot make a second, forged entry.
TEST(LogTime, EntryIsOneLine) {
    const LocalTime t{2026, 12, 13, 18, 51, 39};
    EXPECT_EQ(LogEntryLine(t, "User refreshed files\n"),
              "2026-12-13 18:51:39 User refreshed files\n");
    EXPECT_EQ(LogEntryLine(t, "User canceled password form"),
              "2026-12-13 18:51:39 User canceled password form\n");
    EXPECT_EQ(LogEntryLine(t, "User exported restrictions to \"a\n2001-01-01 00:00:00 b\r\"\n"),
              "2026-12-13 18:51:39 User exported restrictions to \"a 2001-01-01 00:00:00 b \"\n");
}

// Each kind of entry in a run, with the time of its moment: the clock moves between the
// actions, and every entry carries the time it was written.
TEST_F(AuditLog, EveryEntryCarriesTheTimeItWasWritten) {
    struct Case {
        const char* name;
        std::function<void()> act;
        Lines entries;  // after the time and its space
    };
    Start();
    View().passwords.Lock();
    const std::vector<Case> cases = {
        {"a wrong password, said and logged",
         [&] {
             ui.Expect(res::kPasswordDialog,
                       {H::Type(res::kPasswordEdit, "Secret1"), H::Click(res::kPasswordOk)});
             Select(0);
             View().Click(res::kRemoveButton);
             EXPECT_EQ(Shown(), (Lines{"dialog 130", kNotCorrect}));
         },
         {"User entered wrong password: \"*******\""}},
        {"a cancelled prompt, on a line of its own",
         [&] {
             ui.Expect(res::kPasswordDialog, {H::Escape()});
             Select(0);
             View().Click(res::kRemoveButton);
             EXPECT_EQ(Shown(), Lines{"dialog 130"});
         },
         {"User canceled password form"}},
        {"an addition",
         [&] {
             ui.Expect(res::kNewRestrictionDialog,
                       {test::NameTypedOnly(), H::Type(res::kUrlEdit, "C.example"),
                        H::Click(res::kIdOk)});
             View().Click(res::kAddButton);
         },
         {"User added \"C.example\" to restrictions"}},
        {"a removal names the line",
         [&] {
             ui.Expect(res::kPasswordDialog,
                       {H::Type(res::kPasswordEdit, kPassword), H::Click(res::kPasswordOk)});
             Select(0);
             View().Click(res::kRemoveButton);
         },
         {"User removed \"0.0.0.0 a.example\" from restrictions"}},
        {"a save", [&] { View().Click(res::kSaveButton); }, {"User refreshed files"}},
        {"a first description for an entry without one",
         [&] {
             ui.Answer(kIdYes);  // "... has no information. Enter info now?"
             ui.Expect(res::kNewRestrictionDialog,
                       {H::Type(res::kDescriptionEdit, "first words"), H::Click(res::kIdOk)});
             ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
             View().DoubleClick(res::kRestrictionList, 0);
         },
         {"User changed the description of \"b.example\""}},
        {"a description changed",
         [&] {
             ui.Expect(res::kInformationDialog, {H::Click(res::kChangeDescriptionButton)});
             ui.Expect(res::kNewRestrictionDialog,
                       {H::Type(res::kDescriptionEdit, "new words"), H::Click(res::kIdOk)});
             View().DoubleClick(res::kRestrictionList, 1);
         },
         {"User changed the description of \"c.example\""}},
    };
    int second = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++second;
        SetClock(18, 51, second);
        const Lines before = LogLines();
        Shown();
        c.act();
        Lines expected;
        for (const std::string& entry : c.entries) {
            expected.push_back("2026-12-13 18:51:" + std::string(second < 10 ? "0" : "") +
                               std::to_string(second) + " " + entry);
        }
        EXPECT_EQ(Since(before, LogLines()), expected);
    }
}

// A description dialog that is cancelled, or a change to the same words, changes nothing and
// logs nothing; a description that could not be stored is not logged as changed.
TEST_F(AuditLog, DescriptionNotChangedIsNotLogged) {
    Start();
    Shown();
    const Lines before = LogLines();
    ui.Answer(kIdYes);
    ui.Expect(res::kNewRestrictionDialog, {H::Escape()});
    ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
    View().DoubleClick(res::kRestrictionList, 0);
    ui.Expect(res::kInformationDialog, {H::Click(res::kChangeDescriptionButton)});
    ui.Expect(res::kNewRestrictionDialog, {H::Click(res::kIdOk)});
    View().DoubleClick(res::kRestrictionList, 0);
    ui.Expect(res::kInformationDialog, {H::Click(res::kChangeDescriptionButton)});
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kDescriptionEdit, "lost"), H::Click(res::kIdOk)});
    testPlatform.profile.failWrites = true;
    View().DoubleClick(res::kRestrictionList, 0);
    testPlatform.profile.failWrites = false;
    Shown();
    EXPECT_EQ(Since(before, LogLines()), Lines{});
}

// Closing with changes that were never saved: the log says how many lines were added or
// removed since the last save, whichever way the program ends.
TEST_F(AuditLog, ChangesDroppedAtExitAreCounted) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> close;
        const char* entry;  // none when nothing was dropped
    };
    auto add = [this](const char* url, bool wholeSite) {
        std::vector<H::Step> steps;
        if (!wholeSite) {
            steps.push_back(test::NameTypedOnly());
        } else {
            steps.push_back([](Dialog& dialog) {
                if (dialog.Controls().Checked(res::kWholeSiteCheck) != 1) {
                    H::Click(res::kWholeSiteCheck)(dialog);
                }
            });
        }
        steps.push_back(H::Type(res::kUrlEdit, url));
        steps.push_back(H::Click(res::kIdOk));
        ui.Expect(res::kNewRestrictionDialog, steps);
        View().Click(res::kAddButton);
    };
    auto remove = [this](size_t line) {
        View().passwords.Unlock();
        Select(line);
        View().Click(res::kRemoveButton);
    };
    auto answerNo = [this] {
        ui.Answer(kIdNo);
        ui.ClickMainCloseBox();
    };
    auto signal = [this] { ui.PostQuit(0); };
    const std::vector<Case> cases = {
        {"one line added, No at the question", [&] { add("c.example", false); }, answerNo,
         "User closed without saving 1 changes"},
        {"a whole site of three forms", [&] { add("c.example", true); }, answerNo,
         "User closed without saving 3 changes"},
        {"added and removed again count two",
         [&] {
             add("c.example", false);
             remove(2);
         },
         answerNo, "User closed without saving 2 changes"},
        {"ended by a signal", [&] { remove(0); }, signal, "User closed without saving 1 changes"},
        {"changes saved before",
         [&] {
             add("c.example", false);
             View().Click(res::kSaveButton);
             remove(0);
             View().Click(res::kSaveButton);
         },
         [this] { ui.ClickMainCloseBox(); }, nullptr},
        {"saved at the question", [&] { add("c.example", false); },
         [&] {
             ui.Answer(kIdYes);
             ui.ClickMainCloseBox();
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteHosts("0.0.0.0 a.example\n0.0.0.0 b.example\n");
        testPlatform.clock.now = LocalTime{2003, 3, 7, 9, 5, 0};
        Start();
        c.change();
        SetClock(20, 1, 2);
        Shown();
        c.close();
        Stop();
        ui.quitPosted = false;
        const Lines lines = LogLinesBetweenRuns();
        ASSERT_FALSE(lines.empty());
        if (c.entry != nullptr) {
            EXPECT_EQ(lines.back(), std::string("2026-12-13 20:01:02 ") + c.entry);
        } else {
            EXPECT_EQ(lines.back().find("closed without saving"), std::string::npos)
                << lines.back();
        }
    }
}

// Cancel at the close question keeps the program and its changes: nothing is logged until it
// really closes.
TEST_F(AuditLog, CancelAtTheCloseQuestionLogsNothing) {
    Start();
    ui.Expect(res::kNewRestrictionDialog,
              {test::NameTypedOnly(), H::Type(res::kUrlEdit, "c.example"), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    const Lines before = LogLines();
    ui.Answer(kIdCancel);
    ui.ClickMainCloseBox();
    EXPECT_TRUE(ui.mainVisible);
    EXPECT_EQ(Since(before, LogLines()), Lines{});
}

// The new log begins with the reset, and its time.
TEST_F(AuditLog, ResetStartsTheNewLogWithItsEntry) {
    Start();
    View().passwords.Unlock();
    SetClock(7, 8, 9);
    ui.Answer(kIdYes);
    View().Click(res::kCmdResetLogFile);
    EXPECT_EQ(LogLines(),
              (Lines{"Quorvex Log Created", "", "2026-12-13 07:08:09 User reset the log file"}));
}

// The start-up prompt asks up to three times; each wrong password is said, and logged once
// the log is open, after the banner, with the time it was typed. Right within three tries
// runs the program; three wrong ones, or Cancel, end it.
TEST_F(AuditLog, StartUpPasswordThreeTries) {
    struct Case {
        const char* name;
        Lines typed;  // "" = Cancel
        bool runs;
    };
    const std::vector<Case> cases = {
        {"right at once", {kPassword}, true},
        {"wrong, right", {"wrong", kPassword}, true},
        {"wrong, wrong, right", {"wrong", "wrong!", kPassword}, true},
        {"wrong three times", {"wrong", "wrong!", "wrong!!"}, false},
        {"wrong, then Cancel", {"wrong", ""}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Real(kLog));
        std::filesystem::remove(Real(kScrambledLog));
        std::filesystem::remove(Real("C:\\Windows\\System32\\Quorvex.cpt"));
        InstallSettings();
        RequirePasswordAtStart();
        testPlatform.clock.now = LocalTime{2026, 12, 13, 18, 0, 0};
        Lines expectedShown;
        Lines expectedEntries;
        for (size_t i = 0; i < c.typed.size(); ++i) {
            const std::string& typed = c.typed[i];
            const int second = static_cast<int>(i) + 1;
            std::vector<H::Step> steps{
                // The user takes a second per try: each entry has the time of its try.
                H::Check([this, second](Dialog&) { SetClock(18, 0, second); })};
            if (typed.empty()) {
                steps.push_back(H::Escape());
            } else {
                steps.push_back(H::Type(res::kPasswordEdit, typed));
                steps.push_back(H::Click(res::kPasswordOk));
            }
            ui.Expect(res::kPasswordDialog, steps);
            expectedShown.push_back("dialog 130");
            if (!typed.empty() && typed != kPassword) {
                expectedShown.push_back(kNotCorrect);
                expectedEntries.push_back("2026-12-13 18:00:0" + std::to_string(second) +
                                          " User entered wrong password: \"" +
                                          std::string(typed.size(), '*') + "\"");
            }
        }
        if (!c.runs) {
            expectedShown.push_back("quit 0");
        }
        expectedShown.push_back("main window shown");
        Shown();
        Start();
        EXPECT_EQ(Shown(), expectedShown);
        EXPECT_EQ(View().passwords.Unlocked(), c.runs);
        Stop();
        ui.quitPosted = false;
        Lines lines = LogLinesBetweenRuns();
        Lines expectedLog{"Quorvex Log Created", "", "",
                          "-== Program Started on 12/13/2026 - 18:0 ==-"};
        expectedLog.insert(expectedLog.end(), expectedEntries.begin(), expectedEntries.end());
        if (c.runs && lines.size() > expectedLog.size()) {
            lines.resize(expectedLog.size());  // what the loading of the hosts file logged
        }
        EXPECT_EQ(lines, expectedLog);
        Shown();
    }
}

// Lines removed outside Quorvex and put back at the user's Yes: one entry names them, with the
// time of the answer (the check's own entry, not a second one); dropped unsaved at exit, they
// are counted as changes.
TEST_F(AuditLog, RestoredLinesAreLoggedOnceWithTheirTime) {
    Start();
    Stop();
    WriteSystem(kHostsPath, "0.0.0.0 a.example\n");  // b.example removed while closed
    SetClock(10, 11, 12);
    ui.Answer(kIdYes);
    Start();
    EXPECT_EQ(ListLines(), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
    Stop();
    const Lines lines = LogLinesBetweenRuns();
    auto banner =
        std::find(lines.begin(), lines.end(), "-== Program Started on 12/13/2026 - 10:11 ==-");
    ASSERT_NE(banner, lines.end());
    EXPECT_EQ(Lines(banner + 1, lines.end()),
              (Lines{"2026-12-13 10:11:12 Host file changed outside Quorvex since 3/7/2003 - 9:5: "
                     "1 restrictions removed (0.0.0.0 b.example), 0 lines added; the removed "
                     "restrictions were put back in the list",
                     "2026-12-13 10:11:12 User closed without saving 1 changes"}));
}

// A log an earlier version wrote (no times) reads and shows as it is; this run's entries
// follow it with theirs.
TEST_F(AuditLog, OlderLogShowsAsBefore) {
    const std::string older =
        "Quorvex Log Created\n\n\n-== Program Started on 1/2/2024 - 10:5 ==-\n"
        "User added \"ads.example\" to restrictions\nUser removed a restriction\n"
        "User canceled password form";
    std::string scrambled = Text(older);
    FileScrambler::Scramble(scrambled);
    WriteSystem(kScrambledLog, scrambled);
    SetClock(18, 51, 39);
    Start();
    View().passwords.Unlock();
    View().Click(res::kViewLogButton);
    EXPECT_EQ(ListLines(),
              (Lines{"Quorvex Log Created", "-== Program Started on 1/2/2024 - 10:5 ==-",
                     "User added \"ads.example\" to restrictions", "User removed a restriction",
                     "User canceled password form", "-== Program Started on 12/13/2026 - 18:51 ==-",
                     "2026-12-13 18:51:39 No record of the last save was found; one is made from "
                     "the host file as it is"}));
    View().Click(res::kViewLogButton);
}

}  // namespace
}  // namespace qv

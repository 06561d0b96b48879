// Adding and removing a whole site (the name, its "www." form and its "m." form) through
// the headless toolkit: the entry dialog's box, its stored state, the log and the question
// a removal asks.
#include "support/AppFixture.h"

#include <algorithm>
#include <optional>

#include "res/Resource.h"
#include "settings/CProfileFile.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

// Each test drives the application through Run, which writes the hosts file and settings, starts
// it, unlocks it, empties the shown list and marks where the log stands, and Add, which queues the
// entry dialog's steps before clicking Add. `logFrom` is the state they share: LogEntries drops
// that many leading entries, so every expectation sees only what the current run logged.
class WholeSite : public AppFixture {
protected:
    void Run(const std::string& hosts, const std::string& settings = "") {
        WriteHosts(hosts);
        InstallSettings(settings);
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        Shown();
        // LogEntries skips `logFrom` entries, so it must be zero here for the count to cover the
        // whole log; left at 3 from an earlier run with 5 entries, the mark would become 2 and the
        // next run's first entries would be hidden.
        logFrom = 0;
        logFrom = LogEntries().size();  // the log outlives a run
    }
    // Add through the dialog; `tick` sets the box first (as found when not given).
    void Add(const std::string& url, std::optional<bool> tick = std::nullopt,
             const std::string& description = "") {
        // The steps run in order on the opened dialog: the box (when asked for), the address, the
        // description, then OK.
        std::vector<H::Step> steps;
        if (tick) {
            // Clicks only when the box differs from the wanted state, so a box that already
            // matches is not toggled back; Checked is compared with 1 because it returns an int.
            steps.push_back([tick](Dialog& d) {
                if ((d.Controls().Checked(res::kWholeSiteCheck) == 1) != *tick) {
                    H::Click(res::kWholeSiteCheck)(d);
                }
            });
        }
        steps.push_back(H::Type(res::kUrlEdit, url));
        steps.push_back(H::Type(res::kDescriptionEdit, description));
        steps.push_back(H::Click(res::kIdOk));
        // The steps are queued before the click, since the click opens the dialog that takes them.
        ui.Expect(res::kNewRestrictionDialog, steps);
        View().Click(res::kAddButton);
    }
    std::string Setting(const char* section, const char* key, const char* fallback = "<none>") {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        return profile.GetString(section, key, fallback);
    }
    // The log's additions and removals since Run, without their time stamps.
    Lines LogEntries() {
        // The log is closed while its file is read and opened again afterwards, so the application
        // keeps writing to it in later steps.
        View().log.Close();
        std::string text = ReadSystem(kLog);
        View().log.OpenLogFile();
        Lines entries;
        size_t at = 0;
        // Splits on '\n' and drops a trailing '\r', so "a\r\nb" gives "a" and "b"; a last line
        // without '\n' is still read, then the loop ends.
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string line =
                text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            // Keeps each line from the first "User added" or "User removed" onward, which cuts off
            // the time stamp before it.
            for (const char* start : {"User added", "User removed"}) {
                size_t hit = line.find(start);
                if (hit != std::string::npos) {
                    entries.push_back(line.substr(hit));
                }
            }
            if (end == std::string::npos) {
                break;
            }
            at = end + 1;
        }
        // min keeps the erase inside the vector when the log holds fewer entries than `logFrom`,
        // as after a test writes nothing.
        entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(
                                                             std::min(logFrom, entries.size())));
        return entries;
    }
    size_t logFrom = 0;
    // The exact log text of one addition, with the name quoted as it was stored.
    static std::string Added(const std::string& name) {
        return "User added \"" + name + "\" to restrictions";
    }
};

struct AddCase {
    const char* name;
    const char* hosts;
    // An empty optional leaves the box as the dialog opens it, which is ticked when no state is
    // stored.
    std::optional<bool> tick;  // none: the box as the dialog opens
    const char* typed;
    // The list lines after the localhost line, in list order.
    Lines after;
    Lines logged;
    // True when the dialog should report the name as already listed and nothing should change.
    bool alreadyListed;
    int selected;  // list line, counted from 0 with the localhost line
};

// Each case gets a fresh run and ends with Stop, so cases share no list, settings or log.
TEST_F(WholeSite, AddCoversTheFormsNotListed) {
    const std::string head = "127.0.0.1 localhost\n";
    const std::vector<AddCase> cases = {
        {"ticked by default: the three forms",
         "",
         std::nullopt,
         "https://www.YouTube.com/watch?v=x",
         {"0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com", "0.0.0.0 m.youtube.com"},
         {Added("youtube.com"), Added("www.YouTube.com"), Added("m.youtube.com")},
         false,
         2},
        {"unticked: only the name typed",
         "",
         false,
         "www.youtube.com",
         {"0.0.0.0 www.youtube.com"},
         {Added("www.youtube.com")},
         false,
         1},
        {"some forms listed: the others",
         "0.0.0.0 m.example.com\n0.0.0.0\texample.com\n",
         true,
         "www.example.com",
         {"0.0.0.0 m.example.com", "0.0.0.0\texample.com", "0.0.0.0 www.example.com"},
         {Added("www.example.com")},
         false,
         3},
        {"the name typed listed, another form not",
         "0.0.0.0 example.com\n",
         true,
         "example.com",
         {"0.0.0.0 example.com", "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"},
         {Added("www.example.com"), Added("m.example.com")},
         false,
         3},
        {"listed with another address: all three",
         "10.0.0.1 example.com\n",
         true,
         "m.example.com",
         {"10.0.0.1 example.com", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
          "0.0.0.0 m.example.com"},
         {Added("example.com"), Added("www.example.com"), Added("m.example.com")},
         false,
         4},
        {"all listed: nothing new",
         "0.0.0.0 example.com\n0.0.0.0 www.example.com\n0.0.0.0 m.example.com\n",
         true,
         "M.Example.com",
         {"0.0.0.0 example.com", "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"},
         {},
         true,
         -1},
        {"unticked and listed: nothing new",
         "0.0.0.0 www.example.com\n",
         false,
         "www.example.com",
         {"0.0.0.0 www.example.com"},
         {},
         true,
         -1},
        {"a part of a site: only itself",
         "",
         true,
         "music.youtube.com",
         {"0.0.0.0 music.youtube.com"},
         {Added("music.youtube.com")},
         false,
         1},
        {"a single label: only itself",
         "",
         true,
         "printer",
         {"0.0.0.0 printer"},
         {Added("printer")},
         false,
         1},
        {"an address as the name: only itself",
         "",
         true,
         "10.1.2.3",
         {"0.0.0.0 10.1.2.3"},
         {Added("10.1.2.3")},
         false,
         1},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run(head + c.hosts);
        Add(c.typed, c.tick, "about it");
        // The localhost line is always first, since every case's hosts text begins with it.
        Lines expected{"127.0.0.1 localhost"};
        expected.insert(expected.end(), c.after.begin(), c.after.end());
        EXPECT_EQ(ListLines(), expected);
        EXPECT_EQ(LogEntries(), c.logged);
        // With nothing new the only thing shown after the dialog is the already-listed message,
        // and no change waits for a save.
        if (c.alreadyListed) {
            // The URL as the dialog cleaned it, as before.
            std::string shown = c.typed;
            EXPECT_EQ(Shown(), (Lines{"dialog 131", Message(text::AlreadyInList(shown))}));
            EXPECT_FALSE(View().restrictions.PendingChange());
        } else {
            // Adding shows only the dialog itself: no message follows.
            EXPECT_EQ(Shown(), Lines{"dialog 131"});
            EXPECT_TRUE(View().restrictions.PendingChange());
            // The line of the name typed is shown when it is new, otherwise the last one added.
            EXPECT_EQ(View().restrictionList.Selected(), c.selected);
        }
        Stop();
    }
}

// The description goes with the name typed; the other forms get no section.
TEST_F(WholeSite, TheDescriptionGoesWithTheNameTyped) {
    Run("127.0.0.1 localhost\n");
    // The name is typed in mixed case to show that the description's section keeps that case.
    Add("WWW.Example.com", std::nullopt, "video site");
    EXPECT_EQ(ListLines().size(), 4u);
    EXPECT_EQ(Setting("WWW.Example.com", "Desc"), "video site");
    EXPECT_EQ(Setting("example.com", "Desc"), "<none>");
    EXPECT_EQ(Setting("m.example.com", "Desc"), "<none>");
}

// The box's last state is kept in the settings, across runs; ticked when nothing is stored.
TEST_F(WholeSite, TheBoxKeepsItsLastStateAcrossRuns) {
    // Checks that the box is shown, usable and in the given state, then cancels with Escape so
    // nothing is added.
    auto opensWith = [this](int ticked) {
        ui.Expect(res::kNewRestrictionDialog,
                  {H::Check([ticked](Dialog& d) {
                       EXPECT_TRUE(d.Controls().Visible(res::kWholeSiteCheck));
                       EXPECT_TRUE(d.Controls().Enabled(res::kWholeSiteCheck));
                       EXPECT_EQ(d.Controls().Checked(res::kWholeSiteCheck), ticked);
                   }),
                   H::Escape()});
        View().Click(res::kAddButton);
    };
    Run("127.0.0.1 localhost\n");
    EXPECT_EQ(Setting("Main", "WholeSite"), "<none>");
    opensWith(1);
    // Cancelled: nothing stored.
    ui.Expect(res::kNewRestrictionDialog, {H::Click(res::kWholeSiteCheck), H::Escape()});
    View().Click(res::kAddButton);
    EXPECT_EQ(Setting("Main", "WholeSite"), "<none>");
    opensWith(1);
    // OK with the box unticked stores "0".
    Add("one.example", false);
    EXPECT_EQ(Setting("Main", "WholeSite"), "0");
    opensWith(0);
    Stop();

    // A restart reads the stored "0" back, so the box opens unticked.
    Start();
    View().passwords.Unlock();
    opensWith(0);
    // With no tick given, the box stays unticked and only the one name is added.
    Add("two.example");  // as it opens: unticked
    EXPECT_EQ(ListLines().back(), "0.0.0.0 two.example");
    // Ticking stores "1", and the three forms are added with the "m." form last.
    Add("three.example", true);
    EXPECT_EQ(Setting("Main", "WholeSite"), "1");
    EXPECT_EQ(ListLines().back(), "0.0.0.0 m.three.example");
    Stop();

    Start();
    View().passwords.Unlock();
    opensWith(1);
}

// Clicking "Use default IP" shows the fields again from the dialog's members: the site box
// keeps the tick the user gave it.
TEST_F(WholeSite, TheBoxKeepsItsTickWhenTheAddressBoxIsClicked) {
    // The site box is unticked first, then the address box is clicked; the check in between shows
    // the box kept its untick, and the line uses the typed address.
    Run("127.0.0.1 localhost\n");
    ui.Expect(
        res::kNewRestrictionDialog,
        {H::Click(res::kWholeSiteCheck), H::Click(res::kUseDefaultIpCheck),
         H::Type(res::kIpEdit, "10.0.0.1"), H::Type(res::kUrlEdit, "example.com"),
         H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Checked(res::kWholeSiteCheck), 0); }),
         H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "10.0.0.1 example.com"}));
    EXPECT_EQ(Setting("Main", "WholeSite"), "0");
}

// The box's state and the description are written at once: a failure is said once.
TEST_F(WholeSite, AFailedWriteOfTheBoxIsSaidOnce) {
    Run("127.0.0.1 localhost\n");
    // Every settings write fails from here until the flag is cleared at the end of the test.
    testPlatform.profile.failWrites = true;
    const std::string notStored =
        Message(std::string(text::kSettingsNotStored), "Error", kMbIconStop);
    // The box's state and the description are both written, yet only one error message follows the
    // dialog.
    Add("example.com", false, "d");
    EXPECT_EQ(Shown(), (Lines{"dialog 131", notStored}));
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 example.com"}));
    // Nothing new to add: the list says so, then the settings.
    Add("example.com", false);
    EXPECT_EQ(Shown(),
              (Lines{"dialog 131", Message(text::AlreadyInList("example.com")), notStored}));
    testPlatform.profile.failWrites = false;
}

// Changing a description shows no box: there is nothing to add.
TEST_F(WholeSite, TheBoxIsHiddenWhenTheDialogChangesADescription) {
    // The line at index 1 has a stored description, so a double click opens the information
    // dialog, whose button opens the entry dialog to change it.
    Run("127.0.0.1 localhost\n0.0.0.0 ads.example\n", "[ads.example]\nDesc=old\n");
    ui.Expect(res::kInformationDialog, {H::Click(res::kChangeDescriptionButton)});
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) {
                   EXPECT_FALSE(d.Controls().Visible(res::kWholeSiteCheck));
                   EXPECT_TRUE(d.Controls().Visible(res::kDescriptionEdit));
               }),
               H::Type(res::kDescriptionEdit, "new"), H::Click(res::kIdOk)});
    View().DoubleClick(res::kRestrictionList, 1);
    EXPECT_EQ(Setting("ads.example", "Desc"), "new");
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    // The entry asked for when a line has no information yet: hidden too.
    ui.Answer(kIdYes);
    ui.Expect(
        res::kNewRestrictionDialog,
        {H::Check([](Dialog& d) { EXPECT_FALSE(d.Controls().Visible(res::kWholeSiteCheck)); }),
         H::Click(res::kIdOk)});
    ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
    View().DoubleClick(res::kRestrictionList, 0);
    // Giving information to a line adds no line.
    EXPECT_EQ(ListLines().size(), 2u);
}

struct RemoveCase {
    const char* name;
    const char* hosts;
    int selected;
    // When null, the test expects nothing shown and queues no answer.
    const char* question;  // none: no question
    int answer;
    Lines after;
    Lines removed;  // the lines the log names, in its order: the selected one first
};

TEST_F(WholeSite, RemovingAFormAsksAboutTheOthers) {
    const char* site = "0.0.0.0 example.com\n0.0.0.0 www.example.com\n0.0.0.0 m.example.com\n";
    const std::vector<RemoveCase> cases = {
        {"yes: all three",
         site,
         1,
         "Also remove the other forms of this site (example.com, m.example.com)?",
         kIdYes,
         {},
         {"0.0.0.0 www.example.com", "0.0.0.0 example.com", "0.0.0.0 m.example.com"}},
        {"no: only the selected line",
         site,
         1,
         "Also remove the other forms of this site (example.com, m.example.com)?",
         kIdNo,
         {"0.0.0.0 example.com", "0.0.0.0 m.example.com"},
         {"0.0.0.0 www.example.com"}},
        {"the base named first, the listed forms only",
         "0.0.0.0 m.example.com\n10.0.0.1 www.example.com\n0.0.0.0 Example.com\n",
         2,
         "Also remove the other forms of this site (m.example.com)?",
         kIdYes,
         {"10.0.0.1 www.example.com"},
         {"0.0.0.0 example.com", "0.0.0.0 m.example.com"}},
        {"the forms around the selected line",
         "0.0.0.0 www.example.com\n0.0.0.0 other.example\n0.0.0.0 example.com\n"
         "0.0.0.0 m.example.com\n",
         2,
         "Also remove the other forms of this site (www.example.com, m.example.com)?",
         kIdYes,
         {"0.0.0.0 other.example"},
         {"0.0.0.0 example.com", "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"}},
        {"no other form listed: no question",
         "0.0.0.0 www.example.com\n0.0.0.0 www.example.org\n",
         0,
         nullptr,
         0,
         {"0.0.0.0 www.example.org"},
         {"0.0.0.0 www.example.com"}},
        {"other forms with another address only: no question",
         "0.0.0.0 www.example.com\n10.0.0.1 example.com\n",
         0,
         nullptr,
         0,
         {"10.0.0.1 example.com"},
         {"0.0.0.0 www.example.com"}},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.hosts);
        // The answer is queued only when a question is expected, so a case without one fails if a
        // question appears.
        View().restrictionList.Select(c.selected);
        if (c.question) {
            ui.Answer(c.answer);
        }
        View().Click(res::kRemoveButton);
        if (c.question) {
            // The question is a Yes/No message with a question icon.
            EXPECT_EQ(Shown(), Lines{Message(c.question, "Info", kMbYesNo | kMbIconQuestion)});
        } else {
            EXPECT_EQ(Shown(), Lines{});
        }
        EXPECT_EQ(ListLines(), c.after);
        Lines named;
        for (const std::string& line : c.removed) {
            named.push_back("User removed \"" + line + "\" from restrictions");
        }
        EXPECT_EQ(LogEntries(), named);
        // Every removal leaves a change waiting, with Save enabled.
        EXPECT_TRUE(View().restrictions.PendingChange());
        EXPECT_TRUE(Enabled(res::kSaveButton));
        // What a save writes.
        View().Click(res::kSaveButton);
        // A save writes the remaining lines, each ending in '\n', and nothing else.
        std::string written;
        for (const std::string& line : c.after) {
            written += line + "\n";
        }
        EXPECT_EQ(Hosts(), Text(written));
        // Stop ends the run so the next case starts from its own hosts file.
        Stop();
    }
}

}  // namespace
}  // namespace qv

// Add, remove, save and the information flow, through the headless toolkit.
#include "support/AppFixture.h"

#include "domain/HostNameInput.h"
#include "platform/HostNames.h"
#include "res/Resource.h"
#include "settings/CProfileFile.h"
#include "support/FrontEndText.h"
#include "support/LogTimes.h"
#include "support/NameTypedOnly.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

class Restrictions : public AppFixture {
protected:
    // The hosts file and the settings are written before Start so that the view loads them.
    // Shown() is called last to read and drop what start-up displayed, so that each test's own
    // Shown() sees only the dialogs and messages it caused.
    void SetUp() override {
        WriteHosts("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
        InstallSettings();
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        Shown();
    }
    // The steps must be queued before the click, because the New Restriction dialog opens and runs
    // inside the Add click. An empty description still creates the section with an empty Desc, as
    // AddConvertsAnInternationalName shows.
    void Add(const std::string& url, const std::string& description = "") {
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, url),
                   H::Type(res::kDescriptionEdit, description), H::Click(res::kIdOk)});
        View().Click(res::kAddButton);
    }
    std::string Setting(const char* section, const char* key, const char* fallback = "<none>") {
        CProfileFile profile(platform->Profile());
        profile.SetPath(kIni);
        return profile.GetString(section, key, fallback);
    }
    // The log can only be read while it is closed. Reopening it afterwards keeps later steps
    // logging, and tests that call LogText() twice depend on that.
    std::string LogText() {
        View().log.Close();  // the log is held while open; reopen afterwards
        std::string text = ReadSystem(kLog);
        View().log.OpenLogFile();
        // What the entries say: each one's time is checked and taken off.
        return test::WithoutLogTimes(text);
    }
    // Takes a list row index; row 0 is the first line of the list.
    void DoubleClick(size_t line) {
        View().DoubleClick(res::kRestrictionList, static_cast<int>(line));
    }
};

// At start-up nothing is pending: only Save is disabled. Remove is enabled even with no selection
// and complains only when clicked (see RemoveNeedsASelection).
TEST_F(Restrictions, StartUpStates) {
    EXPECT_TRUE(Enabled(res::kAddButton));
    EXPECT_TRUE(Enabled(res::kRemoveButton));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_TRUE(Enabled(res::kViewLogButton));
    EXPECT_EQ(Label(res::kSaveButton), "&Save Changes And Refresh Files");
    EXPECT_EQ(Label(res::kStatus1), "Input File Is Open");
    EXPECT_FALSE(View().restrictions.PendingChange());
}

TEST_F(Restrictions, AddAppendsInLowerCaseAndStoresTheDescriptionUnderTheUrlAsTyped) {
    Add("Tracker.Example", "first line\r\nsecond line");
    EXPECT_EQ(ListLines(),
              (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 tracker.example"}));
    EXPECT_TRUE(Enabled(res::kSaveButton));
    EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
    EXPECT_TRUE(View().restrictions.PendingChange());
    EXPECT_EQ(Setting("Tracker.Example", "Desc"), "first line~~second line");
    EXPECT_NE(ReadSystem(kIni).find("[Tracker.Example]"), std::string::npos);
    // The entry dialog is recorded as "dialog 131" and the information dialog as "dialog 146";
    // messages are recorded as Message(...) strings.
    EXPECT_EQ(Shown(), Lines{"dialog 131"});
    // The log quotes the URL as typed, not the lower-cased list form.
    EXPECT_NE(LogText().find(Text("User added \"Tracker.Example\" to restrictions\n")),
              std::string::npos);
    // Nothing reaches the hosts file before a save.
    EXPECT_EQ(Hosts(), "127.0.0.1 localhost\n0.0.0.0 ads.example\n");
}

// The new line is shown: selected (the toolkits scroll the selection into view); a refused
// Add leaves the selection as it was.
TEST_F(Restrictions, AddSelectsTheNewLine) {
    // Row 0 is selected first, so a selection that is still 2 after the refused Adds shows that
    // neither of them moved it.
    View().restrictionList.Select(0);
    Add("new.example");
    EXPECT_EQ(View().restrictionList.Selected(), 2);
    // "NEW.example" lowers to "new.example", which is already row 2, so it is refused.
    Add("NEW.example");  // a duplicate
    EXPECT_EQ(View().restrictionList.Selected(), 2);
    // Escape cancels the dialog, which also leaves the selection alone.
    ui.Expect(res::kNewRestrictionDialog, {H::Escape()});
    View().Click(res::kAddButton);
    EXPECT_EQ(View().restrictionList.Selected(), 2);
}

TEST_F(Restrictions, DuplicateAddIsRefusedInAnyCase) {
    // "ADS.example" lowers to the existing "ads.example". The message quotes the text as typed,
    // and neither a section nor a log entry is made.
    Add("ADS.example");
    EXPECT_EQ(Shown(), (Lines{"dialog 131", Message("ADS.example already exists in the list.")}));
    EXPECT_EQ(ListLines().size(), 2u);
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting("ADS.example", "Desc"), "<none>");
    EXPECT_EQ(LogText().find("User added"), std::string::npos);
    // Same URL, another IP address: a second line.
    ui.Expect(res::kNewRestrictionDialog,
              {test::NameTypedOnly(), H::Click(res::kUseDefaultIpCheck),
               H::Type(res::kIpEdit, "10.0.0.1"), H::Type(res::kUrlEdit, "ads.example"),
               H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    EXPECT_EQ(ListLines().back(), "10.0.0.1 ads.example");
}

TEST_F(Restrictions, AddRefusesWhatIsNotAHostNameAndKeepsTheDialogOnTheUrl) {
    const std::string refused =
        Message("The URL must be a host name, like www.example.com.", "Info", kMbOk | kMbIconStop);
    // Builds a step that checks, while the dialog is still open, which control has the focus.
    auto focusOn = [](int id) {
        return H::Check([id](Dialog& d) { EXPECT_EQ(d.Controls().Focus(), id); });
    };
    ui.Expect(
        res::kNewRestrictionDialog,
        {test::NameTypedOnly(), H::Click(res::kUseDefaultIpCheck),
         H::Type(res::kIpEdit, "10.0.0.1"), H::Type(res::kUrlEdit, "my site.example"),
         H::Click(res::kIdOk), focusOn(res::kUrlEdit),
         H::Type(res::kUrlEdit, "https://user@www.Example.com:8080/a?b#c"), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    // Only one refusal appears for two OK clicks: the first URL has a space, and the second is
    // accepted.
    EXPECT_EQ(Shown(), (Lines{"dialog 131", refused}));
    EXPECT_EQ(ListLines().back(), "10.0.0.1 www.example.com");
    EXPECT_NE(LogText().find(Text("User added \"www.Example.com\" to restrictions\n")),
              std::string::npos);
}

TEST_F(Restrictions, AddRefusesAnInvalidAddressAndKeepsTheDialogOnTheAddress) {
    const std::string refused =
        Message("The IP Address is not valid.", "Info", kMbOk | kMbIconStop);
    ui.Expect(res::kNewRestrictionDialog,
              {test::NameTypedOnly(), H::Click(res::kUseDefaultIpCheck),
               H::Type(res::kIpEdit, "999.1.1.1"), H::Type(res::kUrlEdit, "new.example"),
               H::Click(res::kIdOk),
               H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Focus(), res::kIpEdit); }),
               H::Type(res::kIpEdit, " ::1 "), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    EXPECT_EQ(Shown(), (Lines{"dialog 131", refused}));
    EXPECT_EQ(ListLines().back(), "::1 new.example");
}

// The scheme and the trailing slash are dropped, and the non-ASCII label is converted to its
// "xn--" form. The section is named after the converted form, not the typed text.
TEST_F(Restrictions, AddConvertsAnInternationalName) {
    Add(test::FrontEndText("http://Bücher.example/"));
    EXPECT_EQ(ListLines().back(), "0.0.0.0 xn--bcher-kva.example");
    EXPECT_EQ(Setting("xn--bcher-kva.example", "Desc"), "");
}

TEST_F(Restrictions, DuplicateCheckRunsOnTheCleanedLine) {
    Add("https://ADS.example./page");
    EXPECT_EQ(Shown(), (Lines{"dialog 131", Message("ADS.example already exists in the list.")}));
    EXPECT_EQ(ListLines().size(), 2u);
    EXPECT_FALSE(Enabled(res::kSaveButton));
}

// Lines read from the hosts file are not checked as host names. Both the line with a scheme and
// path and the line with a space survive the save as they are, apart from lower case.
TEST_F(Restrictions, LinesAlreadyInTheHostsFileAreNotRewritten) {
    Stop();
    WriteHosts("0.0.0.0 https://old.example/page\n0.0.0.0 Two Names.example\n");
    Start();
    // A new Start locks the password gate again.
    View().passwords.Unlock();
    // Describing a line that is already there takes it as it is.
    ui.Answer(kIdYes);
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kDescriptionEdit, "odd"), H::Click(res::kIdOk)});
    ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
    DoubleClick(1);
    // The section takes the lowered list form of the line, "two names.example".
    EXPECT_EQ(Setting("two names.example", "Desc"), "odd");
    Add("new.example");
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text("0.0.0.0 https://old.example/page\n0.0.0.0 two names.example\n"
                            "0.0.0.0 new.example\n"));
}

// An Add whose section already exists leaves its Desc as it was; the URL itself is new to the
// list, so the Add is not refused.
TEST_F(Restrictions, AddKeepsAnExistingDescription) {
    InstallSettings("[old.example]\nDesc=kept\n");
    Add("old.example", "new text");
    EXPECT_EQ(Setting("old.example", "Desc"), "kept");
    // A URL named like the program's own section stores nothing either.
    Add("MAIN", "x");
    EXPECT_EQ(Setting("Main", "Desc"), "<none>");
}

TEST_F(Restrictions, CancelledAddChangesNothing) {
    // The URL is typed but the dialog is cancelled: no line, no section, and Save stays disabled.
    ui.Expect(res::kNewRestrictionDialog, {H::Type(res::kUrlEdit, "x.example"), H::Escape()});
    View().Click(res::kAddButton);
    EXPECT_EQ(ListLines().size(), 2u);
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Setting("x.example", "Desc"), "<none>");
}

// The names the computer reaches itself by cannot be restricted, in any case.
TEST_F(Restrictions, AddRefusesTheComputersOwnNames) {
    // Each name is refused in any case, including the machine's own host name. The dialog stays
    // open with the focus on the URL, and Escape then ends it.
    for (const std::string& name :
         {std::string("localhost"), std::string("LocalHost"), std::string("localhost.localdomain"),
          std::string("ip6-localhost"), std::string("IP6-Loopback"), MachineHostName()}) {
        // Labels a failure with the name that caused it.
        SCOPED_TRACE(name);
        ui.Expect(res::kNewRestrictionDialog,
                  {H::Type(res::kUrlEdit, name), H::Type(res::kDescriptionEdit, "d"),
                   H::Click(res::kIdOk), H::Check([](Dialog& d) {
                       EXPECT_TRUE(d.IsOpen());
                       EXPECT_EQ(d.Controls().Focus(), res::kUrlEdit);
                   }),
                   H::Escape()});
        View().Click(res::kAddButton);
        EXPECT_EQ(Shown(), (Lines{"dialog 131", Message(text::OwnComputerNameRefused(name), "Info",
                                                        kMbOk | kMbIconStop)}));
        EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
        // No section is made under the refused name.
        EXPECT_EQ(Setting(name.c_str(), "Desc"), "<none>");
    }
    // Six refusals in a row leave nothing pending.
    EXPECT_FALSE(View().restrictions.PendingChange());
}

// Removing the line that lets the computer reach itself asks first; No (the default) keeps it.
TEST_F(Restrictions, RemovingTheLoopbackLineAsksFirst) {
    // The question offers Yes and No, with the second button, No, as the default.
    const std::string question = Message(std::string(text::kReachItselfQuestion), "Info",
                                         kMbYesNo | kMbIconQuestion | kMbDefButton2);
    View().restrictionList.Select(0);
    // Row 0 is the loopback line.
    ui.Answer(kIdNo);
    View().Click(res::kRemoveButton);
    EXPECT_EQ(Shown(), Lines{question});
    EXPECT_EQ(ListLines(), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_EQ(LogText().find("User removed"), std::string::npos);

    // Row 0 is still selected after the No, so the same click asks again, and Yes removes the
    // line.
    ui.Answer(kIdYes);
    View().Click(res::kRemoveButton);
    EXPECT_EQ(Shown(), Lines{question});
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 ads.example"});
    EXPECT_TRUE(View().restrictions.PendingChange());

    // Any other line goes without a question.
    View().restrictionList.Select(0);
    View().Click(res::kRemoveButton);
    EXPECT_TRUE(Shown().empty());
    EXPECT_TRUE(ListLines().empty());
}

TEST_F(Restrictions, RemoveNeedsASelection) {
    // SetUp selects nothing, so Remove only shows the message and the list stays as it was.
    View().Click(res::kRemoveButton);
    EXPECT_EQ(Shown(), (Lines{Message("You must select a line from the list.", "Info", 0x30)}));
    EXPECT_EQ(ListLines().size(), 2u);
    EXPECT_FALSE(Enabled(res::kSaveButton));
}

TEST_F(Restrictions, RemoveDeletesTheLineAndSaysTheFileChanged) {
    View().restrictionList.Select(0);
    ui.Answer(kIdYes);  // the loopback line: asked about first
    View().Click(res::kRemoveButton);
    EXPECT_EQ(ListLines(), Lines{"0.0.0.0 ads.example"});
    EXPECT_TRUE(Enabled(res::kSaveButton));
    EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
    // The log quotes the whole removed line, address included.
    EXPECT_NE(LogText().find(Text("User removed \"127.0.0.1 localhost\" from restrictions\n")),
              std::string::npos);
}

TEST_F(Restrictions, SaveWritesTheListAndResetsTheStates) {
    Add("New.Example");
    View().restrictionList.Select(0);
    ui.Answer(kIdYes);  // the loopback line: asked about first
    View().Click(res::kRemoveButton);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text("0.0.0.0 ads.example\n0.0.0.0 new.example\n"));
    EXPECT_FALSE(Enabled(res::kSaveButton));
    EXPECT_EQ(Label(res::kStatus1), "Input File Is Open");
    EXPECT_FALSE(View().restrictions.PendingChange());
    EXPECT_EQ(ReadReleased(kSwapPath), "");
    EXPECT_NE(LogText().find(Text("User removed \"127.0.0.1 localhost\" from restrictions\n"
                                  "User refreshed files\n")),
              std::string::npos);
    // The first Remove after a save enables Save again and says so, as Add does.
    View().restrictionList.Select(0);
    View().Click(res::kRemoveButton);
    EXPECT_TRUE(Enabled(res::kSaveButton));
    EXPECT_EQ(Label(res::kStatus1), "Input File Has Changed");
}

// The line added and removed before the save never reaches the hosts file. Its section with Desc
// "d" remains, because removing a line does not delete its section.
TEST_F(Restrictions, AddedAndRemovedBeforeASaveLeavesTheFileButKeepsTheSection) {
    const std::string before = Hosts();
    Add("gone.example", "d");
    View().restrictionList.Select(2);
    View().Click(res::kRemoveButton);
    View().Click(res::kSaveButton);
    EXPECT_EQ(Hosts(), Text("127.0.0.1 localhost\n0.0.0.0 ads.example\n"));
    EXPECT_EQ(Setting("gone.example", "Desc"), "d");
}

TEST_F(Restrictions, InformationFlowForAUrlStartingWithW) {
    Add("Www.Site.Example", "line one\r\nline two");
    // "0.0.0.0 www.site.example": the section is found without regard to case.
    // The information dialog shows the description on two lines; OK closes it.
    ui.Expect(res::kInformationDialog,
              {H::Check([](Dialog& d) {
                   EXPECT_EQ(d.Controls().Text(res::kInfoIpLabel), "0.0.0.0");
                   EXPECT_EQ(d.Controls().Text(res::kInfoUrlLabel), "www.site.example");
                   EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel), "line one\r\nline two");
                   // The keep-hidden box is disabled in this flow, and OK writes no Hidden key.
                   EXPECT_FALSE(d.Controls().Enabled(res::kKeepHiddenCheck));
               }),
               H::Click(res::kIdOk)});
    // Drops the "dialog 131" of the Add, so the check below sees only the information dialog.
    Shown();
    DoubleClick(2);
    EXPECT_EQ(Shown(), Lines{"dialog 146"});
    EXPECT_EQ(Setting("Www.Site.Example", "Hidden"), "<none>");
}

// The information flow reads and writes the entry's own section, the one Add writes.
TEST_F(Restrictions, InformationFlowShowsTheDescriptionTypedAtAdd) {
    Add("YouTube.com", "typed");
    Shown();
    ui.Expect(res::kInformationDialog, {H::Check([](Dialog& d) {
                                            EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel),
                                                      "typed");
                                        }),
                                        H::Click(res::kIdOk)});
    DoubleClick(2);
    EXPECT_EQ(Shown(), Lines{"dialog 146"});
    EXPECT_EQ(Setting("www.youtube.com", "Desc"), "<none>");
}

// ads.example came from the hosts file and has no section. The question lists the entry, and No
// stores nothing.
TEST_F(Restrictions, InformationFlowAsksFirstWhenTheEntryHasNoSection) {
    ui.Answer(kIdNo);
    DoubleClick(1);
    EXPECT_EQ(
        Shown(),
        (Lines{Message("\"ads.example\" has no information. Enter info now?", "Info", 0x24)}));
    EXPECT_EQ(Setting("ads.example", "Desc"), "<none>");

    // Yes: the entry dialog in info mode, then the information dialog with what was typed.
    ui.Answer(kIdYes);
    // In info mode the address and URL are filled in and locked, and the default-address box is
    // ticked and locked, so only the description can be edited.
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) {
                   EXPECT_EQ(d.Controls().Text(res::kIpEdit), "0.0.0.0");
                   EXPECT_EQ(d.Controls().Text(res::kUrlEdit), "ads.example");
                   EXPECT_FALSE(d.Controls().Enabled(res::kIpEdit));
                   EXPECT_FALSE(d.Controls().Enabled(res::kUrlEdit));
                   EXPECT_FALSE(d.Controls().Enabled(res::kUseDefaultIpCheck));
                   EXPECT_EQ(d.Controls().Checked(res::kUseDefaultIpCheck), 1);
                   EXPECT_EQ(d.Controls().Focus(), res::kDescriptionEdit);
               }),
               H::Type(res::kDescriptionEdit, "a\r\nb"), H::Click(res::kIdOk)});
    // "Change Description" opens the entry dialog with the current description, its line
    // break shown as one.
    ui.Expect(res::kInformationDialog, {H::Check([](Dialog& d) {
                                            EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel),
                                                      "a\r\nb");
                                        }),
                                        H::Click(res::kChangeDescriptionButton)});
    ui.Expect(
        res::kNewRestrictionDialog,
        {H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Text(res::kDescriptionEdit), "a\r\nb"); }),
         H::Type(res::kDescriptionEdit, "changed"), H::Click(res::kIdOk)});
    DoubleClick(1);
    EXPECT_EQ(Setting("ads.example", "Desc"), "changed");
    EXPECT_EQ(Setting("www.ads.example", "Desc"), "<none>");
}

// A URL and its "www." form are two entries with a description each.
TEST_F(Restrictions, AUrlAndItsWwwFormNeverShareADescription) {
    // These become rows 2 and 3 of the list, each with its own section.
    Add("example.com", "plain");
    Add("www.example.com", "with www");
    Shown();
    // Pairs each list row with the description its information dialog must show.
    const struct {
        size_t line;
        const char* shown;
    } entries[] = {{2, "plain"}, {3, "with www"}};
    for (const auto& e : entries) {
        ui.Expect(res::kInformationDialog,
                  {H::Check([&](Dialog& d) {
                       EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel), e.shown);
                   }),
                   H::Click(res::kChangeDescriptionButton)});
        ui.Expect(res::kNewRestrictionDialog,
                  {H::Type(res::kDescriptionEdit, std::string(e.shown) + " changed"),
                   H::Click(res::kIdOk)});
        // Each double-click opens the information dialog for its row, then the entry dialog, and
        // saves "<description> changed" under that row's own section.
        DoubleClick(e.line);
    }
    EXPECT_EQ(Shown(), (Lines{"dialog 146", "dialog 131", "dialog 146", "dialog 131"}));
    EXPECT_EQ(Setting("example.com", "Desc"), "plain changed");
    EXPECT_EQ(Setting("www.example.com", "Desc"), "with www changed");
}

// Settings of earlier versions kept the description under the "www." form: it is read there
// while the entry has no section of its own, and a change goes to the entry's own.
TEST_F(Restrictions, ADescriptionUnderTheWwwFormOfEarlierVersionsIsStillShown) {
    InstallSettings("[www.ads.example]\nDesc=from before\n");
    ui.Expect(res::kInformationDialog, {H::Check([](Dialog& d) {
                                            EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel),
                                                      "from before");
                                        }),
                                        H::Click(res::kChangeDescriptionButton)});
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) {
                   EXPECT_EQ(d.Controls().Text(res::kDescriptionEdit), "from before");
               }),
               H::Type(res::kDescriptionEdit, "now"), H::Click(res::kIdOk)});
    DoubleClick(1);
    EXPECT_EQ(Shown(), (Lines{"dialog 146", "dialog 131"}));
    EXPECT_EQ(Setting("ads.example", "Desc"), "now");
    EXPECT_EQ(Setting("www.ads.example", "Desc"), "from before");
}

// Esc and the close box close the information dialog and nothing else; only "Change
// Description" opens the entry dialog, with the stored description, and OK without a change
// writes nothing.
TEST_F(Restrictions, OnlyChangeDescriptionChangesItAndStartsFromTheStoredOne) {
    // "wnodesc.example" has a section with only a Hidden key, for the second part of the test.
    InstallSettings("[ads.example]\nDesc=stored~~second\n[wnodesc.example]\nHidden=0\n");
    // Escape and the close box each show only the information dialog and open no entry dialog.
    for (HeadlessToolkit::Step close : {H::Escape(), H::CloseBox()}) {
        ui.Expect(res::kInformationDialog, {close});
        DoubleClick(1);
        EXPECT_EQ(Shown(), Lines{"dialog 146"});
    }
    // A write now would fail and say so: OK without a change must not write.
    testPlatform.profile.failWrites = true;
    ui.Expect(res::kInformationDialog, {H::Click(res::kChangeDescriptionButton)});
    ui.Expect(res::kNewRestrictionDialog, {H::Check([](Dialog& d) {
                                               EXPECT_EQ(d.Controls().Text(res::kDescriptionEdit),
                                                         "stored\r\nsecond");
                                           }),
                                           H::Click(res::kIdOk)});
    DoubleClick(1);
    EXPECT_EQ(Shown(), (Lines{"dialog 146", "dialog 131"}));
    testPlatform.profile.failWrites = false;
    EXPECT_EQ(Setting("ads.example", "Desc"), "stored~~second");

    // A section without Desc shows "Error"; the change starts empty, not with "Error".
    Add("wnodesc.example");
    ui.Expect(res::kInformationDialog, {H::Check([](Dialog& d) {
                                            EXPECT_EQ(d.Controls().Text(res::kInfoDescriptionLabel),
                                                      "Error");
                                        }),
                                        H::Click(res::kChangeDescriptionButton)});
    // Enter in the description adds a line break, so "now" is stored as "now~~".
    ui.Expect(res::kNewRestrictionDialog,
              {H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Text(res::kDescriptionEdit), ""); }),
               H::Type(res::kDescriptionEdit, "now"), H::Enter(), H::Click(res::kIdOk)});
    DoubleClick(2);
    EXPECT_EQ(Setting("wnodesc.example", "Desc"), "now~~");
}

// "nospace" has no address field, so the entry dialog in info mode shows an empty, locked address
// field.
TEST_F(Restrictions, EnteringInfoAndCancellingStoresAnEmptyDescription) {
    Stop();
    WriteHosts("nospace\n");
    Start();
    View().passwords.Unlock();
    Shown();
    // Yes answers the "has no information" question.
    ui.Answer(kIdYes);
    // The IP field is empty and disabled, so OK is refused and only Cancel ends it.
    ui.Expect(
        res::kNewRestrictionDialog,
        {H::Click(res::kIdOk), H::Type(res::kDescriptionEdit, "lost"), H::Click(res::kIdCancel)});
    ui.Expect(res::kInformationDialog, {H::Click(res::kIdOk)});
    DoubleClick(0);
    // Cancelling still stores an empty Desc, and the "lost" text typed before Cancel is not kept.
    EXPECT_EQ(Setting("nospace", "Desc"), "");
    EXPECT_EQ(Shown(),
              (Lines{Message("\"nospace\" has no information. Enter info now?", "Info", 0x24),
                     "dialog 131",
                     Message("Both the IP Address and the URL must be entered.", "Info", 0x10),
                     "dialog 146"}));
}

TEST_F(Restrictions, DoubleClickWithoutSelectionDoesNothing) {
    // Select(-1) clears the selection, and OnDoubleClick is called directly, so no row is
    // involved.
    View().Controls().List(res::kRestrictionList)->Select(-1);
    View().OnDoubleClick(res::kRestrictionList);
    EXPECT_TRUE(Shown().empty());
}

}  // namespace
}  // namespace qv

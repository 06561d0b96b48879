// Find in the list and type-ahead, through the headless toolkit: the menu command and its
// shortcuts, finding by site name, going round, the text kept for F3, and the log view.
#include "support/AppFixture.h"

#include "framework/Template.h"
#include "hosts/CListFind.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

constexpr unsigned kVkF3 = 0x72;

class Find : public AppFixture {
protected:
    void SetUp() override {
        WriteHosts(
            "127.0.0.1 localhost\n"      // 0
            "0.0.0.0 ads.example\n"      // 1
            "0.0.0.0 news.example\n"     // 2
            "0.0.0.0 Ads.Tracker.Net\n"  // 3
            "0.0.0.0 shop.example\n");   // 4
        InstallSettings();
        Start();
        View().passwords.Unlock();  // the password gate has tests of its own
        Shown();
    }
    // Ctrl+F, `text` typed and OK.
    void FindWithDialog(const std::string& text) {
        ui.Expect(res::kFindDialog, {H::Type(res::kFindEdit, text), H::Click(res::kIdOk)});
        EXPECT_TRUE(ui.PressKey('F', km::kCtrl));
    }
    void PressF3() { EXPECT_TRUE(ui.PressKey(kVkF3, 0)); }
    int Selected() { return View().restrictionList.Selected(); }
    void Select(int line) { View().restrictionList.Select(line); }
    static std::string NotFound(const std::string& text) {
        return Message("Cannot find \"" + text + "\".", "", kMbOk | kMbIconInformation);
    }
};

// Where one find lands, from a selection (or none), and what the user is shown.
struct FindCase {
    const char* name;
    int selected;  // before the find; ListModel::kNoSelection for none
    std::string text;
    int found;  // the selection afterwards
    bool cannotFind;
};

const std::vector<FindCase> kFindCases = {
    {"nothing selected: from the first line", ListModel::kNoSelection, "example", 1, false},
    {"the line after the selection", 1, "example", 2, false},
    {"case is ignored", 0, "TRACKER", 3, false},
    {"goes round past the end", 3, "news", 2, false},
    {"from the last line round to the first", 4, "local", 0, false},
    {"round to the selected line itself", 2, "news", 2, false},
    {"not found keeps the selection", 2, "nosuch", 2, true},
    {"the address is not searched", 1, "0.0.0.0", 1, true},
    {"nor a piece of it", ListModel::kNoSelection, "127", ListModel::kNoSelection, true},
};

TEST_F(Find, CtrlFFindsTheNextLineBySiteName) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        View().Controls().SetFocus(res::kAddButton);
        FindWithDialog(c.text);
        EXPECT_EQ(Selected(), c.found);
        if (c.cannotFind) {
            EXPECT_EQ(Shown(), (Lines{"dialog 149", NotFound(c.text)}));
            EXPECT_EQ(View().Controls().Focus(), res::kAddButton);
        } else {
            EXPECT_EQ(Shown(), (Lines{"dialog 149"}));
            // The found line has the focus, so the keys go on in the list.
            EXPECT_EQ(View().Controls().Focus(), res::kRestrictionList);
        }
        EXPECT_EQ(View().finder.lastFindText, c.text);
    }
}

TEST_F(Find, MenuCommandIsTheSameAsCtrlF) {
    ui.Expect(res::kFindDialog, {H::Type(res::kFindEdit, "shop"), H::Click(res::kIdOk)});
    View().Click(res::kCmdFind);
    EXPECT_EQ(Shown(), (Lines{"dialog 149"}));
    EXPECT_EQ(Selected(), 4);
}

TEST_F(Find, F3FindsTheSameTextAgainGoingRound) {
    FindWithDialog("ads");
    EXPECT_EQ(Selected(), 1);
    PressF3();
    EXPECT_EQ(Selected(), 3);
    PressF3();
    EXPECT_EQ(Selected(), 1);
    // F3 opens no dialog once a text was looked for.
    EXPECT_EQ(Shown(), (Lines{"dialog 149"}));
    // The user moved meanwhile: F3 goes on from there.
    Select(2);
    PressF3();
    EXPECT_EQ(Selected(), 3);
}

TEST_F(Find, F3WithNothingLookedForYetAsksForTheText) {
    ui.Expect(res::kFindDialog, {H::Check([](Dialog& d) {
                                     EXPECT_EQ(d.Controls().Text(res::kFindEdit), "");
                                     EXPECT_EQ(d.Controls().Focus(), res::kFindEdit);
                                 }),
                                 H::Type(res::kFindEdit, "news"), H::Enter()});
    PressF3();
    EXPECT_EQ(Shown(), (Lines{"dialog 149"}));
    EXPECT_EQ(Selected(), 2);
    PressF3();  // the only match is the selected line: found again
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Shown(), Lines{});
}

TEST_F(Find, F3ReportsAgainWhenTheTextIsGone) {
    FindWithDialog("nosuch");
    PressF3();
    EXPECT_EQ(Shown(), (Lines{"dialog 149", NotFound("nosuch"), NotFound("nosuch")}));
}

TEST_F(Find, TheDialogOffersTheLastTextAndCancelKeepsIt) {
    FindWithDialog("news");
    ui.Expect(res::kFindDialog,
              {H::Check([](Dialog& d) { EXPECT_EQ(d.Controls().Text(res::kFindEdit), "news"); }),
               H::Type(res::kFindEdit, "shop"), H::Escape()});
    ui.PressKey('F', km::kCtrl);
    EXPECT_EQ(Selected(), 2);  // Cancel finds nothing
    EXPECT_EQ(View().finder.lastFindText, "news");
    PressF3();
    EXPECT_EQ(Selected(), 2);
    EXPECT_EQ(Shown(), (Lines{"dialog 149", "dialog 149"}));
}

TEST_F(Find, OkWithoutATextWaitsForOne) {
    ui.Expect(res::kFindDialog, {H::Click(res::kIdOk), H::Check([](Dialog& d) {
                                     EXPECT_TRUE(d.IsOpen());
                                     EXPECT_EQ(d.Controls().Focus(), res::kFindEdit);
                                 }),
                                 H::Type(res::kFindEdit, "shop"), H::Click(res::kIdOk)});
    ui.PressKey('F', km::kCtrl);
    EXPECT_EQ(Shown(), (Lines{"dialog 149"}));
    EXPECT_EQ(Selected(), 4);
}

TEST_F(Find, AddedLinesAreFoundAndTheFindFollowsTheirCase) {
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kUrlEdit, "Video.Example"), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    Select(0);
    FindWithDialog("VIDEO");
    EXPECT_EQ(Selected(), 5);
}

TEST_F(Find, OnlyTheTableKeysReachACommand) {
    EXPECT_FALSE(ui.PressKey('F', 0));  // F alone is no shortcut
    EXPECT_FALSE(ui.PressKey('F', km::kCtrl | km::kShift));
    EXPECT_FALSE(ui.PressKey(kVkF3, km::kShift));
    // In the table, without a handler: nothing happens.
    EXPECT_TRUE(ui.PressKey('C', km::kCtrl));
    EXPECT_EQ(Shown(), Lines{});
    EXPECT_EQ(Selected(), ListModel::kNoSelection);
}

// The log view: the find and F3 look at the log's whole lines, the first word included;
// back in the list, the site names again.
TEST_F(Find, InTheLogViewTheWholeLogLinesAreSearched) {
    ui.Expect(res::kNewRestrictionDialog,
              {H::Type(res::kUrlEdit, "video.example"), H::Click(res::kIdOk)});
    View().Click(res::kAddButton);
    ui.Answer(kIdYes);  // save the pending change first
    View().Click(res::kViewLogButton);
    ASSERT_TRUE(View().logView.ViewingLog());
    const Lines log = ListLines();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], "Quorvex Log Created");
    Shown();

    FindWithDialog("user ADDED");
    ASSERT_NE(Selected(), ListModel::kNoSelection);
    EXPECT_EQ(log[static_cast<size_t>(Selected())],
              "2003-03-07 09:05:00 User added \"video.example\" to restrictions");
    // The log's first word counts: it is no address.
    FindWithDialog("quorvex log");
    EXPECT_EQ(Selected(), 0);
    PressF3();  // the only such line: found again
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(Shown(), (Lines{"dialog 149", "dialog 149"}));

    View().Click(res::kViewLogButton);  // back to the restrictions
    ASSERT_FALSE(View().logView.ViewingLog());
    FindWithDialog("User");
    EXPECT_EQ(Shown(), (Lines{"dialog 149", NotFound("User")}));
    FindWithDialog("127");
    EXPECT_EQ(Shown(), (Lines{"dialog 149", NotFound("127")}));
    FindWithDialog("video");
    EXPECT_EQ(Selected(), 5);
}

// Typing in the list jumps to the next line whose site name starts with the keys.
struct TypeCase {
    const char* name;
    int selected;
    std::string keys;
    int expected;
};

const std::vector<TypeCase> kTypeCases = {
    {"first line with that start", ListModel::kNoSelection, "n", 2},
    {"case is ignored", ListModel::kNoSelection, "SH", 4},
    {"the next one after the selection", 1, "a", 3},
    {"going round", 3, "a", 1},
    {"a longer start picks among them", ListModel::kNoSelection, "ads.t", 3},
    {"not the address", ListModel::kNoSelection, "0", ListModel::kNoSelection},
    {"not the address, selection kept", 2, "127", 2},
    {"a site that starts differently", 0, "example", 0},
};

TEST_F(Find, TypingInTheListJumpsBySiteName) {
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.name);
        Select(c.selected);
        ui.TypeInList(res::kRestrictionList, c.keys);
        EXPECT_EQ(Selected(), c.expected);
    }
    EXPECT_EQ(Shown(), Lines{});
}

TEST_F(Find, TypingInTheLogViewMatchesTheWholeLine) {
    View().Click(res::kViewLogButton);
    ASSERT_TRUE(View().logView.ViewingLog());
    ui.TypeInList(res::kRestrictionList, "quorvex");
    EXPECT_EQ(Selected(), 0);
    ui.TypeInList(res::kRestrictionList, "-==");
    ASSERT_NE(Selected(), ListModel::kNoSelection);
    EXPECT_EQ(ListLines()[static_cast<size_t>(Selected())].substr(0, 3), "-==");
}

}  // namespace
}  // namespace qv

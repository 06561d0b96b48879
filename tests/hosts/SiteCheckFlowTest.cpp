// Check a Site through the headless toolkit, with a resolver that answers from a table: each
// answer in the dialog, the list line shown, Yes opening Add with the name, the time limit,
// and a window that is not held by a lookup that never ends.
#include "support/AppFixture.h"

#include <functional>

#include "hosts/CSiteCheck.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::AppFixture;
using H = HeadlessToolkit;
using Lines = std::vector<std::string>;

class SiteCheckFlow : public AppFixture {
protected:
    void SetUp() override {
        WriteHosts(
            "127.0.0.1 localhost\n"            // 0
            "0.0.0.0 youtube.com\n"            // 1
            "0.0.0.0 www.youtube.com\n"        // 2
            "0.0.0.0 www.example.com\n"        // 3
            "0.0.0.0 saved.later.example\n");  // 4
        InstallSettings();
        Start();
        // No Unlock: checking changes nothing and asks for no password (a password dialog
        // would be an unexpected dialog).
        Shown();
        resolver().Set("www.example.com", {"0.0.0.0"});
        resolver().Set("music.youtube.com", {"142.250.180.14", "2a00:1450:4002:410::200e"});
        resolver().Set("saved.later.example", {"192.0.2.7"});
        resolver().Set("v6.example", {"::"});
        resolver().SetFailure("down.example", -3);
    }
    void TearDown() override {
        resolver().Release();  // a lookup a test left waiting ends
        AppFixture::TearDown();
    }
    test::FakeNameResolver& resolver() { return *testPlatform.resolver; }

    // The menu command, `typed` checked, then `after` (Close when not given); `next` queues
    // what the user does in the dialogs that follow.
    void Check(const std::string& typed, std::vector<H::Step> after = {H::Click(res::kIdCancel)},
               const std::function<void()>& next = {}) {
        std::vector<H::Step> steps = {H::Type(res::kCheckSiteEdit, typed),
                                      H::Click(res::kCheckButton), H::Check([this](Dialog& d) {
                                          answer = d.Controls().Text(res::kCheckAnswerLabel);
                                          yesShown = d.Controls().Visible(res::kCheckAddButton);
                                          field = d.Controls().Text(res::kCheckSiteEdit);
                                      })};
        steps.insert(steps.end(), after.begin(), after.end());
        ui.Expect(res::kCheckSiteDialog, steps);
        if (next) {
            next();
        }
        View().Click(res::kCmdCheckSite);
    }
    int Selected() { return View().restrictionList.Selected(); }

    std::string answer;
    bool yesShown = false;
    std::string field;
};

struct FlowCase {
    const char* what;
    std::string typed;
    std::string answer;
    bool yes;
    int selected;
    Lines asked;  // what the resolver was asked
};

TEST_F(SiteCheckFlow, EachAnswer) {
    const std::vector<FlowCase> cases = {
        {"restricted, its line selected",
         "https://WWW.Example.com/watch?v=x",
         "www.example.com is restricted: it leads to 0.0.0.0.",
         false,
         3,
         {"www.example.com"}},
        {"not restricted, a parent that does not cover it",
         "music.youtube.com",
         "music.youtube.com is not restricted: it leads to 142.250.180.14. A restriction of "
         "youtube.com does not cover music.youtube.com. Add a restriction for it?",
         true,
         ListModel::kNoSelection,
         {"music.youtube.com"}},
        {"restricted by the resolver alone (IPv6), no line",
         "v6.example",
         text::SiteRestricted("v6.example", "::"),
         false,
         ListModel::kNoSelection,
         {"v6.example"}},
        {"listed, not in effect: its line selected",
         "saved.later.example",
         text::SiteNotInEffect("saved.later.example", "192.0.2.7"),
         false,
         4,
         {"saved.later.example"}},
        {"no such name",
         "nowhere.example",
         text::SiteNoSuchName("nowhere.example", false),
         false,
         ListModel::kNoSelection,
         {"nowhere.example"}},
        {"no such name, but listed: its line selected, not in effect",
         "youtube.com",
         "There is no site named youtube.com: the name service knows no address for it. Its "
         "line in the list is not in effect yet: save the changes, then check again.",
         false,
         1,
         {"youtube.com"}},
        {"the name service failed",
         "down.example",
         text::SiteNoAnswer("down.example"),
         false,
         ListModel::kNoSelection,
         {"down.example"}},
        {"not a name: nothing asked",
         "exa mple",
         std::string(text::kSiteNameNeeded),
         false,
         ListModel::kNoSelection,
         {}},
        {"an address: nothing asked",
         "http://10.1.2.3/",
         text::SiteIsAddress("10.1.2.3"),
         false,
         ListModel::kNoSelection,
         {}},
        {"the computer's own name: nothing asked, its line not shown",
         "LocalHost",
         text::SiteOwnName("localhost"),
         false,
         ListModel::kNoSelection,
         {}},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(c.what);
        View().restrictionList.Select(ListModel::kNoSelection);
        size_t askedBefore = resolver().Asked().size();
        Check(c.typed);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(yesShown, c.yes);
        EXPECT_EQ(Selected(), c.selected);
        Lines asked = resolver().Asked();
        EXPECT_EQ(Lines(asked.begin() + static_cast<std::ptrdiff_t>(askedBefore), asked.end()),
                  c.asked);
        // Checking changes nothing.
        EXPECT_FALSE(View().restrictions.PendingChange());
        EXPECT_EQ(ListLines().size(), 5u);
    }
    EXPECT_TRUE(ui.errors.empty()) << ::testing::PrintToString(ui.errors);
}

TEST_F(SiteCheckFlow, FieldShowsTheNameChecked) {
    Check("  HTTPS://user@Music.YouTube.com:443/watch?v=x#t ");
    EXPECT_EQ(field, "music.youtube.com");
    EXPECT_EQ(resolver().Asked(), Lines{"music.youtube.com"});
}

TEST_F(SiteCheckFlow, YesOpensAddWithTheName) {
    Check("https://music.youtube.com/watch?v=x", {H::Click(res::kCheckAddButton)}, [this] {
        ui.Expect(res::kNewRestrictionDialog,
                  {H::Check([](Dialog& d) {
                       EXPECT_EQ(d.Controls().Text(res::kUrlEdit), "music.youtube.com");
                       EXPECT_EQ(d.Controls().Text(res::kIpEdit), "0.0.0.0");
                   }),
                   H::Click(res::kIdOk)});
    });
    EXPECT_TRUE(yesShown);
    EXPECT_EQ(Shown(), (Lines{"dialog " + std::to_string(res::kCheckSiteDialog),
                              "wait " + std::to_string(kSiteCheckLimitMilliseconds) + " ms",
                              "dialog " + std::to_string(res::kNewRestrictionDialog)}));
    // The Add path itself: the line, selected, and a change waiting for a save.
    EXPECT_EQ(ListLines().back(), "0.0.0.0 music.youtube.com");
    EXPECT_EQ(Selected(), 5);
    EXPECT_TRUE(View().restrictions.PendingChange());
}

TEST_F(SiteCheckFlow, CloseAfterTheQuestionAddsNothing) {
    Check("music.youtube.com", {H::Click(res::kIdCancel)});
    EXPECT_TRUE(yesShown);
    EXPECT_EQ(ListLines().size(), 5u);
    EXPECT_FALSE(View().restrictions.PendingChange());
}

TEST_F(SiteCheckFlow, SecondCheckForgetsTheFirstQuestion) {
    // Yes is offered for music.youtube.com, then a restricted name is checked: Yes is gone.
    Check("music.youtube.com", {H::Type(res::kCheckSiteEdit, "www.example.com"),
                                H::Click(res::kCheckButton), H::Check([](Dialog& d) {
                                    EXPECT_FALSE(d.Controls().Visible(res::kCheckAddButton));
                                    EXPECT_EQ(d.Controls().Text(res::kCheckAnswerLabel),
                                              text::SiteRestricted("www.example.com", "0.0.0.0"));
                                }),
                                H::Click(res::kIdCancel)});
    EXPECT_TRUE(yesShown);
    EXPECT_EQ(Selected(), 3);
}

TEST_F(SiteCheckFlow, NoAnswerWithinTheLimit) {
    resolver().Hold();
    ui.waitsRunOut = true;  // the five seconds pass at once
    // While it waits: the question shown, the name and Check not to be used.
    ui.duringNextWait = {H::Check([](Dialog& d) {
        EXPECT_EQ(d.Controls().Text(res::kCheckAnswerLabel), text::SiteChecking("www.example.com"));
        EXPECT_FALSE(d.Controls().Enabled(res::kCheckSiteEdit));
        EXPECT_FALSE(d.Controls().Enabled(res::kCheckButton));
    })};
    Check("www.example.com");
    EXPECT_EQ(answer, text::SiteNoAnswer("www.example.com"));
    EXPECT_FALSE(yesShown);
    EXPECT_EQ(Selected(), ListModel::kNoSelection);
    EXPECT_EQ(Shown(), (Lines{"dialog " + std::to_string(res::kCheckSiteDialog), "wait 5000 ms"}));
    // The answer may still come: a later check asks again and is answered.
    resolver().Release();
    ui.waitsRunOut = false;
    Check("www.example.com");
    EXPECT_EQ(answer, text::SiteRestricted("www.example.com", "0.0.0.0"));
}

TEST_F(SiteCheckFlow, ClosedWhileWaitingTheWindowGoesOn) {
    resolver().Hold();
    // The user closes the dialog while the name service says nothing: the wait ends with the
    // dialog, and the window works on while the lookup is still running.
    ui.duringNextWait = {H::Escape()};
    ui.Expect(res::kCheckSiteDialog,
              {H::Type(res::kCheckSiteEdit, "www.example.com"), H::Click(res::kCheckButton)});
    View().Click(res::kCmdCheckSite);
    EXPECT_EQ(Shown(), (Lines{"dialog " + std::to_string(res::kCheckSiteDialog), "wait 5000 ms"}));
    EXPECT_EQ(Selected(), ListModel::kNoSelection);
    // The program ends while the lookup still waits; the lookup ends after it.
    Stop();
    resolver().Release();
}

TEST_F(SiteCheckFlow, WhileTheLogIsShownNoAddIsOffered) {
    View().passwords.Unlock();
    View().Click(res::kViewLogButton);
    ASSERT_TRUE(View().logView.ViewingLog());
    Check("music.youtube.com");
    EXPECT_EQ(answer, text::SiteNotRestricted("music.youtube.com", "142.250.180.14", "", false));
    EXPECT_FALSE(yesShown);
}

}  // namespace
}  // namespace qv

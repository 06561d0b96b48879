// How controls follow a growing window, and how a stored window place is made fit to show.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "framework/Template.h"
#include "framework/WindowLayout.h"
#include "res/Resource.h"

namespace qv {

// gtest prints these values when an EXPECT_EQ fails. It finds PrintTo by argument-dependent lookup
// in qv, the types' own namespace, so these overloads sit in qv rather than in the unnamed
// namespace below.
inline void PrintTo(const PixelRect& r, std::ostream* out) {
    *out << "(" << r.x << ", " << r.y << ", " << r.cx << " x " << r.cy << ")";
}

inline void PrintTo(const WindowPlacement& p, std::ostream* out) {
    *out << "(" << p.left << ", " << p.top << ", " << p.width << " x " << p.height
         << (p.maximized ? ", maximised)" : ")");
}

namespace {

// grownX and grownY are how far the window is now wider and taller than its template; they are
// negative when it is smaller.
struct AnchorCase {
    const char* name;
    unsigned anchorBits;
    int grownX, grownY;
    PixelRect expected;  // of a control laid out at (10, 20, 100 x 50)
};

// Stretching right by 300 gives a width of 100 + 300 = 400. Moving right and down by 300 and 200
// takes (10, 20) to (310, 220). Moving half right with an odd 301 gives 10 + 301 / 2 = 160,
// because the half pixel is dropped. Negative growth leaves the control at its template place and
// size.
const AnchorCase kAnchorCases[] = {
    {"none keeps its place and size", 0, 300, 200, {10, 20, 100, 50}},
    {"stretching right and down takes all the room",
     anchor::kStretchRight | anchor::kStretchBottom,
     300,
     200,
     {10, 20, 400, 250}},
    {"stretching right only", anchor::kStretchRight, 300, 200, {10, 20, 400, 50}},
    {"moving right and down keeps the distance to both edges",
     anchor::kMoveRight | anchor::kMoveBottom,
     300,
     200,
     {310, 220, 100, 50}},
    {"moving half right stays centred over a stretching control",
     anchor::kMoveHalfRight,
     301,
     200,
     {160, 20, 100, 50}},
    {"a window smaller than its template moves nothing",
     anchor::kStretchRight | anchor::kStretchBottom,
     -40,
     -30,
     {10, 20, 100, 50}},
};

TEST(WindowLayout, AnchoredControlsFollowTheWindow) {
    for (const AnchorCase& c : kAnchorCases) {
        // The case name is streamed onto the failure, since this loop has no SCOPED_TRACE.
        EXPECT_EQ(Anchored({10, 20, 100, 50}, c.anchorBits, c.grownX, c.grownY), c.expected)
            << c.name;
    }
}

// Each control of the main form is checked: the list stretches both ways, the heading over it is
// recognised by its text, and every other control must have no anchor bits. The three other
// dialogs must not grow at all.
TEST(WindowLayout, OnlyTheMainFormGrowsAndOnlyItsListStretches) {
    const DialogTemplate* form = FindDialogTemplate(res::kMainForm);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(CanGrow(*form));
    for (const ControlTemplate& c : form->controls) {
        if (c.id == res::kRestrictionList) {
            EXPECT_EQ(c.anchor, anchor::kStretchRight | anchor::kStretchBottom);
        } else if (c.text == "Current Restrictions") {
            EXPECT_EQ(c.anchor, anchor::kMoveHalfRight);  // the heading over the list
        } else {
            EXPECT_EQ(c.anchor, 0u) << "control " << c.id << " \"" << c.text << "\"";
        }
    }
    for (int id : {res::kNewRestrictionDialog, res::kInformationDialog, res::kDisclaimerDialog}) {
        const DialogTemplate* d = FindDialogTemplate(id);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(CanGrow(*d)) << "dialog " << id;
    }
}

// Two screens: the primary 1024 x 768 with a task bar at the bottom, a second one to its left.
const std::vector<PixelRect> kScreens = {{0, 0, 1024, 740}, {-1280, 0, 1280, 1024}};
// The least window size: a stored width or height below it is raised to it.
constexpr int kLeastWidth = 537;
constexpr int kLeastHeight = 430;

struct FitCase {
    const char* name;
    WindowPlacement stored;
    WindowPlacement expected;
};

// A window off every screen is centred on the primary: (1024 - 700) / 2 = 162 and (740 - 500) / 2
// = 120; for 600 x 450 the result is 212 and 145. Overlapping a screen in part is enough to keep
// the stored place. A window larger than the screen shrinks to 1024 x 740 at its origin. The
// maximised flag passes through unchanged.
const FitCase kFitCases[] = {
    {"on the primary screen stays", {100, 50, 700, 500, false}, {100, 50, 700, 500, false}},
    {"maximised stays maximised with its normal place",
     {100, 50, 700, 500, true},
     {100, 50, 700, 500, true}},
    {"on the second screen stays", {-1000, 100, 800, 900, false}, {-1000, 100, 800, 900, false}},
    {"partly off a screen stays where the user put it",
     {900, 600, 700, 500, false},
     {900, 600, 700, 500, false}},
    {"off to the right is centred on the primary",
     {5000, 100, 700, 500, false},
     {162, 120, 700, 500, false}},
    {"below every screen is centred on the primary",
     {10, 3000, 700, 500, true},
     {162, 120, 700, 500, true}},
    {"of a screen no longer there is centred on the primary",
     {-3000, -2000, 600, 450, false},
     {212, 145, 600, 450, false}},
    {"smaller than the template grows to it",
     {10, 10, 20, 30, false},
     {10, 10, kLeastWidth, kLeastHeight, false}},
    {"larger than its screen shrinks to it", {0, 0, 3000, 2000, false}, {0, 0, 1024, 740, false}},
    {"larger than any screen and off them fills the primary",
     {9000, 9000, 3000, 2000, false},
     {0, 0, 1024, 740, false}},
};

TEST(WindowLayout, StoredPlaceIsBroughtOntoAScreen) {
    for (const FitCase& c : kFitCases) {
        EXPECT_EQ(FitOnScreens(c.stored, kScreens, kLeastWidth, kLeastHeight), c.expected)
            << c.name;
    }
}

// When the only screen is 400 x 300, the least size 537 x 430 still wins over the screen's size,
// and the window is put at the screen's origin. With no screens, the position stays even at 5000
// and only the size is raised.
TEST(WindowLayout, ScreenSmallerThanTheTemplateStillGetsTheLeastSize) {
    EXPECT_EQ(
        FitOnScreens({5000, 0, 700, 500, false}, {{0, 0, 400, 300}}, kLeastWidth, kLeastHeight),
        (WindowPlacement{0, 0, kLeastWidth, kLeastHeight, false}));
    // No screens known: only the least size applies.
    EXPECT_EQ(FitOnScreens({5000, 0, 7, 5, false}, {}, kLeastWidth, kLeastHeight),
              (WindowPlacement{5000, 0, kLeastWidth, kLeastHeight, false}));
}

}  // namespace
}  // namespace qv

// The main window grows, and its place is kept in the settings from one run to the next:
// whole runs of the program through the headless toolkit, in a sandbox root.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "domain/PasswordHash.h"
#include "res/Resource.h"
#include "support/AppFixture.h"

namespace qv {

inline void PrintTo(const WindowPlacement& p, std::ostream* out) {
    *out << "(" << p.left << ", " << p.top << ", " << p.width << " x " << p.height
         << (p.maximized ? ", maximised)" : ")");
}

namespace {

using H = HeadlessToolkit;

class WindowPlacementFlow : public test::AppFixture {
protected:
    // One whole run, in a toolkit of its own over `screens`: the place the window was shown
    // at, then `during` acts on the shown window before it closes.
    std::optional<WindowPlacement> RunOnce(const std::function<void(H&)>& during = {}) {
        H run;
        run.screens = screens;
        InProcessInstanceGuard runGuard(registry);
        run.Expect(res::kDisclaimerDialog, {H::Click(res::kIdOk)});
        std::optional<WindowPlacement> shownAt;
        run.mainScript.push_back([&](FormView&) {
            shownAt = run.MainWindowPlacement();
            if (during) {
                during(run);
            }
        });
        CQuorvexApp app(run, testPlatform, runGuard);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        return shownAt;
    }
    // The settings as the last run left them (scrambled between runs).
    std::string Settings() {
        std::string bytes = ReadSystem("C:\\Windows\\System32\\Quorvex.cpt");
        std::string text;
        for (char c : bytes) {
            c = static_cast<char>(c ^ 0x6B);
            if (c != '\r') {  // the Windows build writes CR LF
                text += c;
            }
        }
        return text;
    }
    std::vector<PixelRect> screens{{0, 0, 1024, 740}};
};

TEST_F(WindowPlacementFlow, ListTakesTheRoomTheWindowGains) {
    WriteHosts("0.0.0.0 a.example\n");
    InstallSettings();
    RunOnce([](H& run) {
        const int width = run.MinimumWidth();
        const int height = run.MinimumHeight();
        EXPECT_EQ(width, 537);  // 358 x 254 dialog units at base units 6 x 13
        EXPECT_EQ(height, 412);
        const int others[] = {res::kAddButton,        res::kRemoveButton, res::kSaveButton,
                              res::kViewLogButton,    res::kStatus1,      res::kStatus2,
                              res::kLandscapePicture, res::kWebLink};
        std::vector<PixelRect> before;
        for (int id : others) {
            before.push_back(run.MainControlRect(id));
        }
        const PixelRect list = run.MainControlRect(res::kRestrictionList);

        run.MoveMainWindow(30, 40, width + 300, height + 200);
        const PixelRect grown = run.MainControlRect(res::kRestrictionList);
        EXPECT_EQ(grown.x, list.x);
        EXPECT_EQ(grown.y, list.y);
        EXPECT_EQ(grown.cx, list.cx + 300);
        EXPECT_EQ(grown.cy, list.cy + 200);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(run.MainControlRect(others[i]), before[i]) << "control " << others[i];
        }

        // Dragged smaller than the template: it stops there, and so does the list.
        run.MoveMainWindow(30, 40, 100, 80);
        EXPECT_EQ(run.MainWindowPlacement(), (WindowPlacement{30, 40, width, height, false}));
        EXPECT_EQ(run.MainControlRect(res::kRestrictionList), list);

        // Maximised: the list fills the screen's work area, less the template's margins.
        run.MaximiseMainWindow(true);
        const PixelRect full = run.MainControlRect(res::kRestrictionList);
        EXPECT_EQ(full.cx, list.cx + 1024 - width);
        EXPECT_EQ(full.cy, list.cy + 740 - height);
    });
}

TEST_F(WindowPlacementFlow, PlaceIsKeptAndRestoredAtTheNextStart) {
    WriteHosts("0.0.0.0 a.example\n");
    InstallSettings();
    // Nothing stored: the window system places it.
    EXPECT_FALSE(RunOnce([](H& run) {
        run.MoveMainWindow(120, 80, 800, 600);
        run.MaximiseMainWindow(true);
    }));
    const std::string kept = Settings();
    EXPECT_NE(kept.find("[Main Window]\nLeft=120\nTop=80\nWidth=800\nHeight=600\nMaximized=1\n"),
              std::string::npos)
        << kept;

    // Restored maximised, its normal place under it; restored to normal, it keeps its place.
    EXPECT_EQ(RunOnce([](H& run) { run.MaximiseMainWindow(false); }),
              (WindowPlacement{120, 80, 800, 600, true}));
    EXPECT_EQ(RunOnce(), (WindowPlacement{120, 80, 800, 600, false}));
    // A run that leaves the window where it was writes nothing of it.
    const std::string before = Settings();
    RunOnce();
    EXPECT_EQ(Settings(), before);
}

struct StoredCase {
    const char* name;
    const char* section;  // the settings' "Main Window" keys
    std::optional<WindowPlacement> shownAt;
};

const StoredCase kStoredCases[] = {
    {"on a screen", "Left=100\nTop=50\nWidth=700\nHeight=500\nMaximized=0\n",
     WindowPlacement{100, 50, 700, 500, false}},
    {"off every screen is centred on the primary",
     "Left=4000\nTop=-3000\nWidth=700\nHeight=500\nMaximized=1\n",
     WindowPlacement{162, 120, 700, 500, true}},
    {"smaller than the template", "Left=10\nTop=10\nWidth=40\nHeight=30\nMaximized=0\n",
     WindowPlacement{10, 10, 537, 412, false}},
    {"larger than the screen", "Left=0\nTop=0\nWidth=5000\nHeight=4000\nMaximized=0\n",
     WindowPlacement{0, 0, 1024, 740, false}},
    {"nonsense", "Left=here\nTop=50\nWidth=700\nHeight=500\nMaximized=0\n", std::nullopt},
    {"out of range", "Left=0\nTop=0\nWidth=700\nHeight=99999999\nMaximized=0\n", std::nullopt},
    {"incomplete", "Left=0\nTop=0\nWidth=700\n", std::nullopt},
};

TEST_F(WindowPlacementFlow, StoredPlaceIsBroughtOntoAScreenAndNonsenseIgnored) {
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.name);
        WriteHosts("0.0.0.0 a.example\n");
        InstallSettings(std::string("[Main Window]\n") + c.section);
        EXPECT_EQ(RunOnce(), c.shownAt);
        std::filesystem::remove(Real("C:\\Windows\\System32\\Quorvex.cpt"));
    }
}

TEST_F(WindowPlacementFlow, StartRefusedAtThePasswordKeepsNoPlace) {
    // Off every screen: a run that keeps the window's place writes where it was brought back.
    const std::string stored =
        "[Main Window]\nLeft=5000\nTop=0\nWidth=700\nHeight=500\nMaximized=0\n";
    for (bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "let in");
        WriteHosts("0.0.0.0 a.example\n");
        WriteSystem(kIni, std::string("[Main]\nInstalled=1\nReqPass=1\nSet=1\nPassword=") +
                              *HashPassword(platform->Passwords(), kPassword) + "\n" + stored);
        H run;
        run.screens = screens;
        InProcessInstanceGuard runGuard(registry);
        run.Expect(res::kDisclaimerDialog, {H::Click(res::kIdOk)});
        run.Expect(res::kPasswordDialog,
                   refused ? std::vector<H::Step>{H::Escape()}
                           : std::vector<H::Step>{H::Type(res::kPasswordEdit, kPassword),
                                                  H::Click(res::kPasswordOk)});
        CQuorvexApp app(run, testPlatform, runGuard);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(run.errors.empty()) << ::testing::PrintToString(run.errors);
        const std::string settings = Settings();
        EXPECT_EQ(settings.find("Left=5000") != std::string::npos, refused) << settings;
        EXPECT_EQ(settings.find("Left=162") != std::string::npos, !refused) << settings;
        std::filesystem::remove(Real("C:\\Windows\\System32\\Quorvex.cpt"));
    }
}

}  // namespace
}  // namespace qv

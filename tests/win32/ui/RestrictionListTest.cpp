// The restriction list in the real list box: a virtual, owner-drawn list over the model, whose
// selection, removals and double-clicks stay in step with it, for a million lines as for four.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "hosts/CHostsFile.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;
using Lines = std::vector<std::string>;

constexpr const char* kPassword = "pass1234";

void ExpectFirstRun(test::Win32User& user) {
    test::ExpectFirstRun(user, kPassword);
}

ListModel& Model(Win32Program& program) {
    return *program.app->View()->Controls().List(res::kRestrictionList);
}

Lines ModelLines(Win32Program& program) {
    Lines lines;
    for (size_t i = 0; i < Model(program).Count(); ++i) {
        lines.emplace_back(Model(program).Line(i));
    }
    return lines;
}

LPARAM LineCentre(HWND list, int line) {
    SendMessageA(list, LB_SETTOPINDEX, line, 0);
    RECT item{};
    EXPECT_NE(SendMessageA(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    return MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
}

void ClickLine(HWND list, int line) {
    LPARAM at = LineCentre(list, line);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

TEST(Win32RestrictionList, TwoRemovesInARowRemoveTheLinesSelected) {
    Sandbox box(
        "0.0.0.0 a.example\n0.0.0.0 b.example\n0.0.0.0 c.example\n0.0.0.0 d.example\n"
        "0.0.0.0 e.example\n");
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    // A double-click on a line without a description offers to enter one.
    program.user.ExpectMessage("\"d.example\" has no information. Enter info now?", IDNO);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        LONG style = GetWindowLongA(list, GWL_STYLE);
        EXPECT_NE(style & LBS_NODATA, 0);
        EXPECT_NE(style & LBS_OWNERDRAWFIXED, 0);
        EXPECT_EQ(style & LBS_HASSTRINGS, 0);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), 5);

        // Each line picked with the mouse, then removed: exactly that line goes, in the list
        // box as in the model.
        struct Case {
            int click;
            Lines left;
        };
        const Case cases[] = {
            {1,
             {"0.0.0.0 a.example", "0.0.0.0 c.example", "0.0.0.0 d.example", "0.0.0.0 e.example"}},
            {3, {"0.0.0.0 a.example", "0.0.0.0 c.example", "0.0.0.0 d.example"}},
        };
        for (const Case& c : cases) {
            ClickLine(list, c.click);
            EXPECT_EQ(Model(program).Selected(), c.click);
            ClickButton(program.Form(), res::kRemoveButton);
            EXPECT_EQ(ModelLines(program), c.left);
            EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), static_cast<LRESULT>(c.left.size()));
            // The list box shows the model's selection after the removal, whatever it is.
            EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0),
                      Model(program).Selected() == ListModel::kNoSelection
                          ? LB_ERR
                          : static_cast<LRESULT>(Model(program).Selected()));
        }
        // A selection made by the program shows in the list box.
        Model(program).Select(0);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 0);
        Model(program).Select(ListModel::kNoSelection);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), LB_ERR);

        // A double-click reaches the view with the line under the mouse.
        LPARAM at = LineCentre(list, 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        EXPECT_EQ(Model(program).Selected(), 2);
        // The close box asks about the removals, which are not saved: No closes without them.
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
        program.user.ExpectMessage("", IDNO);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// Typing in the list box finds a line by its site name, not by the address every line
// starts with; characters typed in quick succession make one prefix.
TEST(Win32RestrictionList, TypingFindsTheLineBySiteName) {
    Sandbox box(
        "0.0.0.0 apple.example\n0.0.0.0 banana.example\n0.0.0.0 bandit.example\n"
        "127.0.0.1 cherry.example\n");
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & LBS_WANTKEYBOARDINPUT, 0);
        struct Case {
            const char* keys;
            int selected;  // in the model and the list box
        };
        const Case cases[] = {
            {"b", 1},    // the first site starting with b
            {"and", 2},  // "band" goes on to bandit
            {"z", 2},    // "bandz" is nowhere: the selection stays
        };
        for (const Case& c : cases) {
            for (const char* k = c.keys; *k != '\0'; ++k) {
                SendMessageA(list, WM_CHAR, static_cast<WPARAM>(*k), 0);
            }
            EXPECT_EQ(Model(program).Selected(), c.selected) << c.keys;
            EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), c.selected) << c.keys;
        }
        // After a pause, a new prefix: an address's digits find nothing, a site name does.
        Sleep(1100);
        SendMessageA(list, WM_CHAR, '0', 0);
        EXPECT_EQ(Model(program).Selected(), 2);
        Sleep(1100);
        SendMessageA(list, WM_CHAR, 'C', 0);
        EXPECT_EQ(Model(program).Selected(), 3);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 3);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// The end of the desktop session ends the program as Exit does: no question about the
// pending change, and the settings and the log are scrambled again.
TEST(Win32Session, EndClosesAsExitDoes) {
    Sandbox box("0.0.0.0 a.example\n0.0.0.0 b.example\n");
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool scriptRan = false;
    const int code = program.Run([&] {
        scriptRan = true;
        ClickLine(program.Control(res::kRestrictionList), 0);
        ClickButton(program.Form(), res::kRemoveButton);  // a change left pending
        EXPECT_EQ(SendMessageA(program.Frame(), WM_QUERYENDSESSION, 0, 0), TRUE);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    for (const auto& [path, there] : {std::pair{"C:\\Windows\\System32\\Quorvex.cpt", true},
                                      std::pair{"C:\\Windows\\System32\\Quorvexlog.cpt", true},
                                      std::pair{"C:\\Windows\\System32\\Quorvex.ini", false},
                                      std::pair{"C:\\Windows\\System32\\Quorvexlog.log", false}}) {
        EXPECT_EQ(std::filesystem::exists(box.Real(path)), there) << path;
    }
    // The removal was not saved.
    EXPECT_NE(box.Read(kHostsPath).find("a.example"), std::string::npos);
}

TEST(Win32RestrictionList, MillionLinesAreAllThereAndTheLastScrollsIntoView) {
    constexpr int kLines = 1000000;
    std::string hosts;
    hosts.reserve(static_cast<size_t>(kLines) * 24);
    for (int i = 0; i < kLines; ++i) {
        hosts += "0.0.0.0 host" + std::to_string(i) + ".example\n";
    }
    test::Watchdog watchdog(300);
    Sandbox box(hosts);
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(SendMessageA(list, LB_GETCOUNT, 0, 0), kLines);
        ASSERT_EQ(Model(program).Count(), static_cast<size_t>(kLines));
        EXPECT_EQ(Model(program).Line(kLines - 1), "0.0.0.0 host999999.example");

        // The last line selected by the program: the list box scrolls it into view.
        Model(program).Select(kLines - 1);
        EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), kLines - 1);
        EXPECT_EQ(SendMessageA(list, LB_GETCARETINDEX, 0, 0), kLines - 1);
        RECT client;
        GetClientRect(list, &client);
        RECT last{};
        ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, kLines - 1, reinterpret_cast<LPARAM>(&last)),
                  LB_ERR);
        EXPECT_GE(last.top, 0);
        EXPECT_LE(last.bottom, client.bottom);
        // Scrolling to the very end as the user would.
        SendMessageA(list, LB_SETTOPINDEX, kLines - 1, 0);
        LRESULT top = SendMessageA(list, LB_GETTOPINDEX, 0, 0);
        LRESULT height = SendMessageA(list, LB_GETITEMHEIGHT, 0, 0);
        ASSERT_GT(height, 0);
        EXPECT_GE(top, kLines - client.bottom / height - 1);
        // The last line is drawn from the model.
        UpdateWindow(list);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

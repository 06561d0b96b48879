// The main window in real Win32 windows: it grows and maximises with the list taking the
// room, stops at its template's size, and its place comes back at the next start. A line
// longer than the list scrolls into view sideways.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "app/CQuorvexApp.h"
#include "domain/PasswordHash.h"
#include "framework/ListModel.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "grow1234";

// Queues a first run's two dialogs with this file's password, so the stored hash matches the one
// `InstallSettings` writes.
void ExpectFirstRun(test::Win32User& user) {
    test::ExpectFirstRun(user, kPassword);
}

// A later start in a sandbox that is already installed shows only the disclaimer, so this is the
// only window queued before the checks.
void ExpectDisclaimer(test::Win32User& user) {
    user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
}

// A later start in the same sandbox: past the disclaimer, `checks` run in the window shown,
// which is closed after them.
void LaterStart(Sandbox& box, const std::function<void(Win32Program&)>& checks) {
    // Built over the sandbox's platform, so this run reads the settings an earlier run or
    // `InstallSettings` left under the same root.
    Win32Program program(box.platform);
    ExpectDisclaimer(program.user);
    // Set inside the loop callback. If `Run` returns without entering its loop, `checks` never
    // ran, and the `EXPECT_TRUE(ran)` below catches that instead of passing silently.
    bool ran = false;
    program.Run([&] {
        ran = true;
        checks(program);
        // Posted rather than sent, so the close goes through the running loop after `checks`
        // returns and ends `Run` in its normal teardown, where the window's place is saved.
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    // `errors` holds what `Win32User` found against its script, such as a window it did not
    // expect.
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// Settings of an installed program, and `extra` after them.
void InstallSettings(Sandbox& box, const std::string& extra) {
    // `HashPassword` gives no value on failure. The `ASSERT` then returns from this function
    // before any settings file is written.
    std::optional<std::string> hash = HashPassword(box.platform.Passwords(), kPassword);
    ASSERT_TRUE(hash.has_value());
    const std::string path = box.Real(settings::kPlainPath);
    // The sandbox root may not yet have the settings file's folder, and `WriteBytes` needs it to
    // exist.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // `Installed=1` and `Set=1` with a password hash make the next start skip the first-run
    // dialogs. `extra` follows the `[Main]` section, e.g. a `[Main Window]` section.
    test::WriteBytes(
        path, "[Main]\r\nInstalled=1\r\nReqPass=0\r\nSet=1\r\nPassword=" + *hash + "\r\n" + extra);
}

// `GetWindowRect` gives screen coordinates. Mapping its two corners as two POINTs turns them into
// the parent's client coordinates, which is how the form places its controls.
RECT InParent(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, GetParent(window), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Every control of the form, in the dialog manager's order, where it is.
std::vector<RECT> FormGeometry(HWND form) {
    // Walks the children from `GW_CHILD` through `GW_HWNDNEXT`. Indices from two calls stay
    // comparable as long as no control is added or reordered in between.
    std::vector<RECT> out;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
        out.push_back(InParent(child));
    }
    return out;
}

// The index of the heading over the list among the form's controls.
size_t HeadingIndex(HWND form) {
    // Uses the same walk as `FormGeometry`, so the index it returns points into that vector. Texts
    // longer than 63 characters are cut off and cannot match.
    size_t i = 0;
    for (HWND child = GetWindow(form, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++i) {
        char text[64] = {};
        GetWindowTextA(child, text, sizeof text);
        if (std::string(text) == "Current Restrictions") {
            return i;
        }
    }
    // `SIZE_MAX` when no control has the text, which fails the caller's `ASSERT_LT` against the
    // control count.
    return static_cast<size_t>(-1);
}

// The outer size, including the frame and caption.
SIZE SizeOf(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return {r.right - r.left, r.bottom - r.top};
}

bool Same(const RECT& a, const RECT& b) {
    return EqualRect(&a, &b) != FALSE;
}

// Formats a rect for failure messages, e.g. "(10, 20) - (110, 80)".
std::string Show(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ") - (" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// The frame grows by 300 by 200. The list must grow by the same amount, the heading must move
// right by 150 (half the added width), and every other control must stay where it was.
TEST(Win32MainWindow, ListTakesTheRoomTheWindowGainsAndTheRestStays) {
    Sandbox box("0.0.0.0 a.example\n");
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool ran = false;
    program.Run([&] {
        ran = true;
        HWND frame = program.Frame();
        HWND form = program.Form();
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_TRUE(frame && form && list);
        const LONG style = GetWindowLongA(frame, GWL_STYLE);
        EXPECT_NE(style & WS_THICKFRAME, 0);
        EXPECT_NE(style & WS_MAXIMIZEBOX, 0);
        const SIZE start = SizeOf(frame);
        RECT startForm;
        GetClientRect(form, &startForm);
        const std::vector<RECT> before = FormGeometry(form);
        // Checked just below: the fourth child's rect must equal the list's own rect, or the test
        // stops.
        const size_t listIndex = 3;  // the fourth control of the template
        const size_t heading = HeadingIndex(form);
        ASSERT_LT(heading, before.size());
        ASSERT_TRUE(Same(before[listIndex], InParent(list)));

        // `SWP_NOMOVE` keeps the top-left corner fixed, so only the size changes.
        SetWindowPos(frame, nullptr, 0, 0, start.cx + 300, start.cy + 200,
                     SWP_NOMOVE | SWP_NOZORDER);
        std::vector<RECT> after = FormGeometry(form);
        RECT grown = before[listIndex];
        grown.right += 300;
        grown.bottom += 200;
        EXPECT_TRUE(Same(after[listIndex], grown)) << Show(after[listIndex]);
        RECT moved = before[heading];
        OffsetRect(&moved, 150, 0);
        EXPECT_TRUE(Same(after[heading], moved)) << Show(after[heading]);
        for (size_t i = 0; i < before.size(); ++i) {
            if (i != listIndex && i != heading) {
                EXPECT_TRUE(Same(after[i], before[i])) << "control #" << i << " " << Show(after[i]);
            }
        }

        // Below the template's size the window does not go.
        SetWindowPos(frame, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
        // A request of 100 by 80 is held at the starting size, so the window's first size is its
        // smallest.
        EXPECT_EQ(SizeOf(frame).cx, start.cx);
        EXPECT_EQ(SizeOf(frame).cy, start.cy);
        after = FormGeometry(form);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_TRUE(Same(after[i], before[i])) << "control #" << i << " " << Show(after[i]);
        }

        // Maximised, the list keeps the template's margins to the form's right and bottom.
        ShowWindow(frame, SW_MAXIMIZE);
        EXPECT_TRUE(IsZoomed(frame));
        RECT client;
        GetClientRect(frame, &client);
        RECT formArea;
        GetClientRect(form, &formArea);
        // Maximised, the form fills the frame's whole client area.
        EXPECT_EQ(formArea.right, client.right);
        EXPECT_EQ(formArea.bottom, client.bottom);
        const RECT full = InParent(list);
        EXPECT_GT(full.right, before[listIndex].right);
        // The gap between the list's right edge and the form's right edge is the same as at the
        // start. The next check does the same for the bottom edge.
        EXPECT_EQ(formArea.right - full.right, startForm.right - before[listIndex].right)
            << Show(full);
        EXPECT_EQ(formArea.bottom - full.bottom, startForm.bottom - before[listIndex].bottom)
            << Show(full);
        PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

TEST(Win32MainWindow, LongLineScrollsIntoViewSideways) {
    // A 166-character host line, long enough to overflow the list's width.
    const std::string longLine = "0.0.0.0 " + std::string(150, 'w') + ".example";
    Sandbox box("0.0.0.0 a.example\n" + longLine + "\n");
    Win32Program program(box.platform);
    ExpectFirstRun(program.user);
    bool ran = false;
    program.Run([&] {
        ran = true;
        HWND list = program.Control(res::kRestrictionList);
        ASSERT_NE(list, nullptr);
        // The scroll bar shows: the window has its style while it does.
        EXPECT_NE(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
        // Measures the line with the list's own font. The old font is selected back before the DC
        // is released.
        HDC dc = GetDC(list);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(list, WM_GETFONT, 0, 0)));
        SIZE text{};
        GetTextExtentPoint32A(dc, longLine.data(), static_cast<int>(longLine.size()), &text);
        SelectObject(dc, old);
        ReleaseDC(list, dc);
        RECT client;
        GetClientRect(list, &client);
        const LRESULT extent = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        EXPECT_GT(text.cx, client.right);  // the line is longer than the list
        // The horizontal extent covers the whole measured text plus at least 2 pixels of margin.
        EXPECT_GE(extent, text.cx + 2);    // the whole of it, after the text's margin
        // Scrolled to its end, the list shows the line's last pixels.
        SendMessageA(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, text.cx), 0);
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        ASSERT_TRUE(GetScrollInfo(list, SB_HORZ, &info));
        // The scroll range runs from 0 to `extent - 1`, so `nMax + 1` equals the extent.
        EXPECT_EQ(info.nMax + 1, static_cast<int>(extent));
        EXPECT_GT(info.nPos, 0);
        // The long line removed, the list no longer scrolls past its longest line left.
        ListModel& model = *program.app->View()->Controls().List(res::kRestrictionList);
        ASSERT_EQ(model.Line(1), longLine);
        model.Delete(1);
        EXPECT_LT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
        EXPECT_EQ(GetWindowLongA(list, GWL_STYLE) & WS_HSCROLL, 0);
        // A line before it removed keeps the longest in view: the one left stays measured.
        model.Append(longLine);
        const LRESULT again = SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0);
        EXPECT_EQ(again, extent);
        model.Delete(0);
        EXPECT_EQ(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), again);
        ASSERT_EQ(model.Line(0), longLine);
        model.Delete(0);
        EXPECT_LT(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0), client.right);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// `rcNormalPosition` is the restored rect, and it is kept even while the window is maximised.
RECT NormalPlace(HWND frame) {
    WINDOWPLACEMENT p{};
    p.length = sizeof p;
    GetWindowPlacement(frame, &p);
    return p.rcNormalPosition;
}

// Three runs in one sandbox. The first stores a normal place and closes maximised. The second must
// start maximised over that place, and it restores the window before closing. The third must then
// start not maximised, at that place.
TEST(Win32MainWindow, PlaceIsKeptAndRestoredAtTheNextStart) {
    Sandbox box("0.0.0.0 a.example\n");
    // 760 by 560 at (60, 40).
    const RECT place{60, 40, 60 + 760, 40 + 560};
    {
        Win32Program program(box.platform);
        ExpectFirstRun(program.user);
        program.Run([&] {
            WINDOWPLACEMENT p{};
            p.length = sizeof p;
            GetWindowPlacement(program.Frame(), &p);
            p.rcNormalPosition = place;
            p.showCmd = SW_SHOWMAXIMIZED;
            SetWindowPlacement(program.Frame(), &p);
            PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
        });
        EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    }
    {
        LaterStart(box, [&](Win32Program& program) {
            EXPECT_TRUE(IsZoomed(program.Frame()));
            EXPECT_TRUE(Same(NormalPlace(program.Frame()), place))
                << Show(NormalPlace(program.Frame()));
            // Restored before the close, so the saved state the third run reads is not maximised.
            ShowWindow(program.Frame(), SW_RESTORE);
            RECT now;
            GetWindowRect(program.Frame(), &now);
            EXPECT_TRUE(Same(now, place)) << Show(now);
        });
    }
    {
        LaterStart(box, [&](Win32Program& program) {
            EXPECT_FALSE(IsZoomed(program.Frame()));
            RECT now;
            GetWindowRect(program.Frame(), &now);
            EXPECT_TRUE(Same(now, place)) << Show(now);
        });
    }
}

TEST(Win32MainWindow, StoredPlaceOffEveryScreenComesBackAndNonsenseIsIgnored) {
    struct Case {
        const char* name;
        const char* section;
        bool centred;  // brought back to the primary screen's centre at the stored size
    };
    // "off every screen" has valid numbers far from any monitor, so the window is centred at 640
    // by 520. "nonsense" has Top=x, so the window only has to overlap the primary work area.
    const Case cases[] = {
        {"off every screen",
         "[Main Window]\r\nLeft=-9000\r\nTop=7000\r\nWidth=640\r\nHeight=520\r\nMaximized=0\r\n",
         true},
        {"nonsense",
         "[Main Window]\r\nLeft=-9000\r\nTop=x\r\nWidth=640\r\nHeight=520\r\nMaximized=0\r\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh sandbox for each case, so one case's saved place cannot reach the next.
        Sandbox box("0.0.0.0 a.example\n");
        InstallSettings(box, c.section);
        LaterStart(box, [&](Win32Program& program) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            // `MONITOR_DEFAULTTOPRIMARY` gives the primary monitor. Its `rcWork` is the work area,
            // which excludes the taskbar.
            GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
            const RECT work = monitor.rcWork;
            RECT now;
            GetWindowRect(program.Frame(), &now);
            RECT shared;
            EXPECT_TRUE(IntersectRect(&shared, &now, &work)) << Show(now);
            if (c.centred) {
                // For example, a work area 1920 wide starting at 0 gives left = (1920 - 640) / 2 =
                // 640. The division truncates odd remainders.
                const LONG left = work.left + (work.right - work.left - 640) / 2;
                const LONG top = work.top + (work.bottom - work.top - 520) / 2;
                EXPECT_TRUE(Same(now, RECT{left, top, left + 640, top + 520})) << Show(now);
            }
        });
    }
}

}  // namespace
}  // namespace qv

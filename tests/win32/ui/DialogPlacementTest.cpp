// Where the dialogs open: centred over the window that opened them (the main window, or the
// dialog in front), or on the screen while the main window is not shown yet, and never
// past the edges of the owner's monitor.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "res/Resource.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "pass1234";

RECT WindowRectOf(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

RECT WorkAreaOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcWork;
}

std::string Describe(const RECT& r) {
    return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
           std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

// The dialog's centre is the centre of `over`, to a pixel.
void ExpectCentredOver(HWND dialog, const RECT& over, const char* what) {
    const RECT d = WindowRectOf(dialog);
    EXPECT_LE(std::abs((d.left + d.right) - (over.left + over.right)), 2)
        << what << ": dialog " << Describe(d) << " over " << Describe(over);
    EXPECT_LE(std::abs((d.top + d.bottom) - (over.top + over.bottom)), 2)
        << what << ": dialog " << Describe(d) << " over " << Describe(over);
}

void ExpectInside(HWND dialog, const RECT& area) {
    const RECT d = WindowRectOf(dialog);
    EXPECT_GE(d.left, area.left) << Describe(d) << " in " << Describe(area);
    EXPECT_GE(d.top, area.top) << Describe(d) << " in " << Describe(area);
    EXPECT_LE(d.right, area.right) << Describe(d) << " in " << Describe(area);
    EXPECT_LE(d.bottom, area.bottom) << Describe(d) << " in " << Describe(area);
}

TEST(Win32DialogPlacement, CentredOverTheOwnerAndKeptOnItsMonitor) {
    Sandbox box("0.0.0.0 a.example\n");
    Win32Program program(box.platform);
    // Before the main window shows, the start-up dialogs are centred on the screen.
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) {
        ExpectCentredOver(d, WorkAreaOf(d), "disclaimer");
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        ExpectCentredOver(d, WorkAreaOf(d), "new password");
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND frame = program.Frame();
        CQuorvexView& view = *program.app->View();
        const RECT work = WorkAreaOf(frame);
        // The main window where the dialogs have room around it.
        SetWindowPos(frame, nullptr, work.left + 150, work.top + 60, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        program.user.ExpectDialog(res::kAboutDialog, [frame](HWND d) {
            ExpectCentredOver(d, WindowRectOf(frame), "about");
            ClickButton(d, res::kIdOk);
        });
        view.Click(res::kCmdAppAbout);
        // A dialog opened from a dialog is centred over that one.
        program.user.ExpectDialog(res::kBornFromDialog, [frame](HWND bornFrom) {
            ExpectCentredOver(bornFrom, WindowRectOf(frame), "born from");
            ClickButton(bornFrom, res::kViewSourceButton);
            ClickButton(bornFrom, res::kIdOk);
        });
        program.user.ExpectDialog(res::kSourceDialog, [](HWND source) {
            ExpectCentredOver(source, WindowRectOf(GetWindow(source, GW_OWNER)), "source");
            EXPECT_EQ(test::TextOf(GetWindow(source, GW_OWNER)), "Born From");
            ClickButton(source, res::kIdOk);
        });
        view.Click(res::kCmdBornFrom);
        // The main window near a corner: the dialog stays whole on the monitor.
        for (const POINT corner :
             {POINT{work.right - 200, work.bottom - 150}, POINT{work.left - 300, work.top - 100}}) {
            SetWindowPos(frame, nullptr, corner.x, corner.y, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            program.user.ExpectDialog(res::kBornFromDialog, [work](HWND d) {
                ExpectInside(d, work);
                ClickButton(d, res::kIdOk);
            });
            view.Click(res::kCmdBornFrom);
        }
        EXPECT_TRUE(program.user.Done());
        PostMessageA(frame, WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

// Restrictions removed from the hosts file while the program was closed: the next start asks
// in a real Windows question box whether to put them back, and Yes puts them in the list as
// a change that waits for a save.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "outside1";
constexpr const char* kSaved =
    "127.0.0.1 localhost\r\n0.0.0.0 a.example\r\n0.0.0.0 youtube.com\r\n0.0.0.0 "
    "www.youtube.com\r\n";

std::vector<std::string> ModelLines(Win32Program& program) {
    ListModel& list = program.app->View()->restrictionList;
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.Count(); ++i) {
        lines.emplace_back(list.Line(i));
    }
    return lines;
}

BOOL CALLBACK FindIcon(HWND child, LPARAM out) {
    if ((GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
        return TRUE;
    }
    *reinterpret_cast<HICON*>(out) =
        reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0));
    return FALSE;
}

// The icon a message box shows: the one of its static controls that holds an icon (its id
// differs between Windows and Wine).
HICON ShownIcon(HWND box) {
    HICON found = nullptr;
    EnumChildWindows(box, FindIcon, reinterpret_cast<LPARAM>(&found));
    return found;
}

TEST(Win32OutsideChange, NextStartAsksAndYesPutsTheRemovedLinesBack) {
    test::Watchdog watchdog;
    Sandbox box(kSaved);
    {
        Win32Program first(box.platform);
        first.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
        first.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
            TypeInto(d, res::kNewPasswordEdit, kPassword);
            TypeInto(d, res::kConfirmPasswordEdit, kPassword);
            ClickButton(d, res::kIdOk);
        });
        EXPECT_EQ(first.Run([&] { PostMessageA(first.Frame(), WM_CLOSE, 0, 0); }), 0);
        EXPECT_TRUE(first.user.Done());
        EXPECT_TRUE(first.user.errors.empty()) << ::testing::PrintToString(first.user.errors);
    }
    // Removed with an editor while the program is closed.
    test::WriteBytes(box.Real(kHostsPath), "127.0.0.1 localhost\r\n0.0.0.0 a.example\r\n");

    const std::string question =
        "The host file was changed outside Quorvex since it was last saved on 3/7/2003 - 9:5: 2 "
        "restrictions were removed and 0 lines were added. Restore the removed restrictions?";
    Win32Program second(box.platform);
    second.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    second.user.ExpectMessage(question, [](HWND message) {
        // Yes and No, and the system's question icon.
        EXPECT_NE(GetDlgItem(message, IDYES), nullptr);
        EXPECT_NE(GetDlgItem(message, IDNO), nullptr);
        EXPECT_EQ(GetDlgItem(message, IDOK), nullptr);
        EXPECT_EQ(ShownIcon(message), LoadIcon(nullptr, IDI_QUESTION));
        ClickButton(message, IDYES);
    });
    second.user.ExpectMessage(std::string(text::kSaveBeforeClosing), IDNO);
    bool ran = false;
    int code = second.Run([&] {
        ran = true;
        EXPECT_EQ(ModelLines(second),
                  (std::vector<std::string>{"127.0.0.1 localhost", "0.0.0.0 a.example",
                                            "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"}));
        EXPECT_EQ(SendMessageA(second.Control(res::kRestrictionList), LB_GETCOUNT, 0, 0), 4);
        EXPECT_TRUE(IsWindowEnabled(second.Control(res::kSaveButton)));
        EXPECT_EQ(test::TextOf(second.Control(res::kStatus1)), "Input File Has Changed");
        PostMessageA(second.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(second.user.Done());
    EXPECT_TRUE(second.user.errors.empty()) << ::testing::PrintToString(second.user.errors);
    EXPECT_EQ(second.user.transcript,
              (std::vector<std::string>{
                  "dialog 145", "message: " + question + " | Info",
                  "message: " + std::string(text::kSaveBeforeClosing) + " | Info"}));
    EXPECT_EQ(box.Read(kHostsPath), "127.0.0.1 localhost\r\n0.0.0.0 a.example\r\n");
}

}  // namespace
}  // namespace qv

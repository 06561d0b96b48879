// The shaded buttons of a real dialog, clicked every way a user can: the mouse, Space, Enter
// (on the default button, or on a focused button), the mnemonic and BM_CLICK. Each way runs
// the button's command exactly once.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <ostream>

#include "access/PasswordDialog.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::TextOf;

// The password dialog, its shaded OK (the default button) and Cancel, counting their
// commands instead of acting on them, so one open dialog takes the clicks. Its Cancel gets
// a mnemonic.
class CountingPasswordDialog : public PasswordDialog {
public:
    using PasswordDialog::PasswordDialog;
    std::vector<int> commands;

protected:
    bool OnInitDialog() override {
        PasswordDialog::OnInitDialog();
        Controls().SetText(res::kPasswordCancel, "&Cancel");
        return true;
    }
    void OnCommand(int id) override {
        if (id == res::kPasswordOk || id == res::kPasswordCancel) {
            commands.push_back(id);
        } else {
            PasswordDialog::OnCommand(id);  // the close box
        }
    }
};

// Input is posted, so that it goes through the dialog's own loop and its dialog manager.
void PostKey(HWND to, UINT down, UINT up, WPARAM key, LPARAM scan) {
    PostMessageA(to, down, key, scan | 1);
    PostMessageA(to, up, key, scan | static_cast<LPARAM>(0xC0000001u));
}

void Focus(HWND dialog, int id) {
    SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, id)), TRUE);
}

struct ClickCase {
    const char* name;
    void (*click)(HWND dialog);
    int command;
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

const ClickCase kClicks[] = {
    {"Mouse",
     [](HWND d) {
         HWND ok = GetDlgItem(d, res::kPasswordOk);
         RECT r{};
         GetClientRect(ok, &r);
         const LPARAM middle = MAKELPARAM(r.right / 2, r.bottom / 2);
         PostMessageA(ok, WM_LBUTTONDOWN, MK_LBUTTON, middle);
         PostMessageA(ok, WM_LBUTTONUP, 0, middle);
     },
     res::kPasswordOk},
    {"SpaceBar",
     [](HWND d) {
         Focus(d, res::kPasswordOk);
         PostKey(GetDlgItem(d, res::kPasswordOk), WM_KEYDOWN, WM_KEYUP, VK_SPACE, 0x00390000);
     },
     res::kPasswordOk},
    {"EnterInTheEditPressesTheDefaultButton",
     [](HWND d) {
         Focus(d, res::kPasswordEdit);
         PostKey(GetDlgItem(d, res::kPasswordEdit), WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0x001C0000);
     },
     res::kPasswordOk},
    {"EnterOnTheDefaultButton",
     [](HWND d) {
         Focus(d, res::kPasswordOk);
         PostKey(GetDlgItem(d, res::kPasswordOk), WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0x001C0000);
     },
     res::kPasswordOk},
    {"EnterOnAFocusedButton",
     [](HWND d) {
         Focus(d, res::kPasswordCancel);
         PostKey(GetDlgItem(d, res::kPasswordCancel), WM_KEYDOWN, WM_KEYUP, VK_RETURN, 0x001C0000);
     },
     res::kPasswordCancel},
    {"Mnemonic",
     [](HWND d) {
         Focus(d, res::kPasswordEdit);
         // Alt+C: the character with the context bit (Alt held).
         PostMessageA(GetDlgItem(d, res::kPasswordEdit), WM_SYSCHAR, 'c', 0x202E0001);
     },
     res::kPasswordCancel},
    {"BmClick", [](HWND d) { SendMessageA(GetDlgItem(d, res::kPasswordOk), BM_CLICK, 0, 0); },
     res::kPasswordOk},
};

class ShadedButtonClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ShadedButtonClicks, RunTheCommandOnce) {
    test::Watchdog watchdog;
    win32::Win32Toolkit toolkit;
    test::Win32User user;
    CountingPasswordDialog dialog(toolkit);
    user.ExpectDialog(res::kPasswordDialog, [](HWND d) {
        // Shaded buttons, the real ones: owner-drawn (plain push buttons where the build has
        // the stand-ins), OK the default.
        HWND ok = GetDlgItem(d, res::kPasswordOk);
        ASSERT_NE(ok, nullptr);
#ifdef QUORVEX_WIN32_FALLBACK_CONTROLS
        EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
#else
        EXPECT_EQ(GetWindowLongA(ok, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
#endif
        EXPECT_EQ(LOWORD(SendMessageA(d, DM_GETDEFID, 0, 0)), res::kPasswordOk);
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kPasswordCancel)), "&Cancel");
        GetParam().click(d);
        // Behind the posted input in the queue: the dialog closes once the click is done.
        PostMessageA(d, WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(dialog.DoModal(), kIdCancel);  // the close box, after the click
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.errors.empty()) << ::testing::PrintToString(user.errors);
    EXPECT_EQ(dialog.commands, std::vector<int>{GetParam().command});
}

INSTANTIATE_TEST_SUITE_P(EveryWay, ShadedButtonClicks, ::testing::ValuesIn(kClicks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qv

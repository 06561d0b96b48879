// A command that disables the button it was started from leaves the keyboard somewhere: the
// focus moves on to the next control in tab order, so Tab and the mnemonics go on working.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "res/Resource.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "pass1234";

// A key through the dialog manager of the form, as the program's loop hands it over.
bool KeyToForm(HWND form, UINT message, WPARAM key) {
    MSG msg{GetFocus(),     message, key, message == WM_SYSCHAR ? (1 | (1 << 29)) : 1,
            GetTickCount(), {}};
    return IsDialogMessageA(form, &msg) != FALSE;
}

int FocusedId(Win32Program& program) {
    HWND focus = GetFocus();
    return focus != nullptr && GetParent(focus) == program.Form() ? GetDlgCtrlID(focus) : 0;
}

TEST(Win32Focus, MovesOnWhenTheFocusedButtonIsDisabled) {
    Sandbox box("0.0.0.0 a.example\n0.0.0.0 b.example\n0.0.0.0 c.example\n");
    Win32Program program(box.platform);
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        HWND form = program.Form();
        auto focusOn = [&](int id) {
            SendMessageA(form, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(program.Control(id)), TRUE);
            ASSERT_EQ(FocusedId(program), id);
        };
        auto& controls = program.app->View()->Controls();
        // A change to save: the first line removed.
        controls.List(res::kRestrictionList)->Select(0);
        ClickButton(form, res::kRemoveButton);
        ASSERT_TRUE(IsWindowEnabled(program.Control(res::kSaveButton)));

        HWND viewLog = program.Control(res::kViewLogButton);
        auto viewLogCommand = [&] {
            SendMessageA(form, WM_COMMAND, MAKEWPARAM(res::kViewLogButton, BN_CLICKED),
                         reinterpret_cast<LPARAM>(viewLog));
        };
        struct Case {
            const char* what;
            int focused;                  // the button with the focus
            std::function<void()> press;  // runs a command that disables it
            int disabled;
            int next;  // where the focus goes
        };
        const Case cases[] = {
            // Save (Alt+S) disables itself: on to the list, the next tab stop.
            {"save", res::kSaveButton, [&] { KeyToForm(form, WM_SYSCHAR, 's'); }, res::kSaveButton,
             res::kRestrictionList},
            // Entering the log view (the button's command, as the dialog manager sends it)
            // disables Add and Remove before it enables the save-copy button: on to the list.
            {"view the log", res::kAddButton, viewLogCommand, res::kAddButton,
             res::kRestrictionList},
            // Leaving it disables the save button again, nothing being pending: on to the list.
            {"close the log", res::kSaveButton, viewLogCommand, res::kSaveButton,
             res::kRestrictionList},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            focusOn(c.focused);
            c.press();
            EXPECT_FALSE(IsWindowEnabled(program.Control(c.disabled)));
            EXPECT_EQ(FocusedId(program), c.next);
            EXPECT_EQ(controls.Focus(), c.next) << "the controls follow the focus";
        }
        // The keyboard goes on: Tab from the list to View Log File, Alt+A opens Add.
        focusOn(res::kRestrictionList);
        EXPECT_TRUE(KeyToForm(form, WM_KEYDOWN, VK_TAB));
        EXPECT_EQ(FocusedId(program), res::kViewLogButton);
        program.user.ExpectDialog(res::kNewRestrictionDialog,
                                  [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); });
        KeyToForm(form, WM_SYSCHAR, 'a');
        EXPECT_TRUE(program.user.Done()) << "Alt+A did not open Add";
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

// The keys a dialog answers are the dialog manager's: Enter presses the default button,
// Escape and the close box cancel, Tab moves the focus (and the controls follow); the main
// window's close box asks the view.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include "framework/Dialog.h"
#include "framework/FormView.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::TextOf;

void PostKey(HWND to, UINT key) {
    PostMessageA(to, WM_KEYDOWN, key, 1);
    PostMessageA(to, WM_KEYUP, key, 0xC0000001);
}

void CALLBACK EscapeOnTheSecondEdit(HWND dialog, UINT, UINT_PTR id, DWORD) {
    KillTimer(dialog, id);
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, res::kConfirmPasswordEdit));
    PostKey(GetFocus(), VK_ESCAPE);
}

struct KeyCase {
    const char* name;
    std::function<void(HWND dialog)> press;
    int result;
    int focus;  // the control the controls have focused at the end
};

class DialogKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(DialogKeys, ReachTheDialogThroughTheDialogManager) {
    test::Watchdog watchdog(60);
    win32::Win32Toolkit toolkit;
    Dialog dialog(res::kNewPasswordDialog, toolkit);
    toolkit.onDialogShown = [](HWND window, int) {
        // The first tab stop has the focus.
        EXPECT_EQ(GetFocus(), GetDlgItem(window, res::kNewPasswordEdit));
        GetParam().press(window);
    };
    EXPECT_EQ(dialog.DoModal(), GetParam().result);
    EXPECT_EQ(dialog.Controls().Focus(), GetParam().focus);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, DialogKeys,
    ::testing::Values(KeyCase{"EnterInAnEditPressesTheDefaultButton",
                              [](HWND d) {
                                  PostKey(GetFocus(), VK_RETURN);
                                  (void)d;
                              },
                              kIdOk, res::kNewPasswordEdit},
                      KeyCase{"EscapeCancels", [](HWND) { PostKey(GetFocus(), VK_ESCAPE); },
                              kIdCancel, res::kNewPasswordEdit},
                      KeyCase{"TheCloseBoxCancels",
                              [](HWND d) { PostMessageA(d, WM_SYSCOMMAND, SC_CLOSE, 0); },
                              kIdCancel, res::kNewPasswordEdit},
                      KeyCase{"TabMovesTheFocusAndTheControlsFollow",
                              [](HWND d) {
                                  PostKey(GetFocus(), VK_TAB);
                                  // Escape once the focus has moved: the dialog ends on the second
                                  // edit.
                                  SetTimer(d, 1, 50, EscapeOnTheSecondEdit);
                              },
                              kIdCancel, res::kConfirmPasswordEdit},
                      KeyCase{"TheCancelButtonCancels",
                              [](HWND d) { test::ClickButton(d, res::kIdCancel); }, kIdCancel,
                              res::kIdCancel}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

class RecordingView : public FormView {
public:
    explicit RecordingView(Toolkit& toolkit) : FormView(res::kMainForm, toolkit) {}
    void OnCommand(int id) override { commands.push_back(id); }
    void OnDoubleClick(int) override {}
    bool CanClose() override {
        ++asked;
        return allowClose;
    }
    std::vector<int> commands;
    int asked = 0;
    bool allowClose = true;
};

TEST(MainFrameKeys, TheCloseBoxAsksTheViewFirst) {
    test::Watchdog watchdog(60);
    win32::Win32Toolkit toolkit;
    RecordingView view(toolkit);
    toolkit.CreateMainWindow(view, "Quorvex - Quorvex");
    toolkit.ShowMainWindow();
    HWND frame = toolkit.Frame();
    view.allowClose = false;
    SendMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(view.asked, 1);
    EXPECT_TRUE(IsWindow(frame)) << "closed against the view's answer";
    view.allowClose = true;
    PostMessageA(frame, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(toolkit.RunMessageLoop(), 0);  // the frame closing ends the loop
    EXPECT_EQ(view.asked, 2);
    EXPECT_FALSE(IsWindow(frame));
    EXPECT_EQ(toolkit.MainWindowHandle(), 0u);
}

}  // namespace
}  // namespace qv

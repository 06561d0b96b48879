// The entry dialog's "www. and m." box in the real Win32 dialog: there, ticked at first, and a
// ticked Add lists the site's three forms while an unticked one lists only the name typed.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include "res/Resource.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;
using Lines = std::vector<std::string>;

constexpr const char* kPassword = "pass1234";

Lines ModelLines(Win32Program& program) {
    ListModel& model = *program.app->View()->Controls().List(res::kRestrictionList);
    Lines lines;
    for (size_t i = 0; i < model.Count(); ++i) {
        lines.emplace_back(model.Line(i));
    }
    EXPECT_EQ(SendMessageA(program.Control(res::kRestrictionList), LB_GETCOUNT, 0, 0),
              static_cast<LRESULT>(model.Count()));
    return lines;
}

// Sets the box to `tick` with the mouse, types `name` into the URL field and presses OK.
void AddThrough(HWND dialog, const std::string& name, bool tick) {
    HWND box = GetDlgItem(dialog, res::kWholeSiteCheck);
    ASSERT_NE(box, nullptr);
    if ((SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != tick) {
        ClickButton(dialog, res::kWholeSiteCheck);
    }
    EXPECT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, tick);
    TypeInto(dialog, res::kUrlEdit, name);
    ClickButton(dialog, res::kIdOk);
}

TEST(Win32WholeSite, TheBoxIsTickedAtFirstAndUntickingAddsOnlyTheNameTyped) {
    Sandbox box("127.0.0.1 localhost\n");
    Win32Program program(box.platform);
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        HWND check = GetDlgItem(d, res::kWholeSiteCheck);
        ASSERT_NE(check, nullptr);
        // The control's own visibility: the dialog may not be shown yet.
        EXPECT_NE(GetWindowLongA(check, GWL_STYLE) & WS_VISIBLE, 0);
        EXPECT_TRUE(IsWindowEnabled(check));
        EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
        EXPECT_EQ(TextOf(check), "Also block the &www. and m. forms");
        AddThrough(d, "www.example.com", true);
    });
    program.user.ExpectDialog(res::kNewRestrictionDialog,
                              [](HWND d) { AddThrough(d, "www.other.example", false); });
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        // The last state is kept: it opens unticked now.
        EXPECT_EQ(SendMessageA(GetDlgItem(d, res::kWholeSiteCheck), BM_GETCHECK, 0, 0),
                  BST_UNCHECKED);
        ClickButton(d, res::kIdCancel);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        ClickButton(program.Form(), res::kAddButton);
        EXPECT_EQ(ModelLines(program), (Lines{"127.0.0.1 localhost", "0.0.0.0 example.com",
                                              "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"}));
        // The name typed is the line selected in the list box.
        EXPECT_EQ(SendMessageA(program.Control(res::kRestrictionList), LB_GETCURSEL, 0, 0), 2);
        ClickButton(program.Form(), res::kAddButton);
        EXPECT_EQ(ModelLines(program),
                  (Lines{"127.0.0.1 localhost", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
                         "0.0.0.0 m.example.com", "0.0.0.0 www.other.example"}));
        ClickButton(program.Form(), res::kAddButton);
        EXPECT_TRUE(program.user.Done());
        // Saved first, so closing asks nothing.
        ClickButton(program.Form(), res::kSaveButton);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(box.Read(qv::kHostsPath),
              "127.0.0.1 localhost\r\n0.0.0.0 example.com\r\n0.0.0.0 www.example.com\r\n"
              "0.0.0.0 m.example.com\r\n0.0.0.0 www.other.example\r\n");
}

}  // namespace
}  // namespace qv

// The information flow in the real windows: a description of any length wraps and scrolls
// in its box; Esc and the close box only close the dialog; "Change Description" opens the
// entry dialog with the description as it is.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <string>

#include "res/Resource.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "info1234";

// Forty lines, each longer than the box is wide.
std::string LongDescription(const char* lineBreak) {
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1) {
            text += lineBreak;
        }
        text += "Line " + std::to_string(i) +
                " of a description that is much longer than the box is wide, so that every one "
                "of its lines wraps onto the next";
    }
    return text;
}

void PostKey(HWND to, UINT key) {
    PostMessageA(to, WM_KEYDOWN, key, 1);
    PostMessageA(to, WM_KEYUP, key, 0xC0000001);
}

TEST(Win32InformationDialog, DescriptionWrapsAndScrollsAndOnlyChangeDescriptionChangesIt) {
    test::Watchdog watchdog;
    Sandbox box("0.0.0.0 a.example\n");
    Win32Program program(box.platform);
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    const std::string shown = LongDescription("\r\n");
    // Esc: the dialog closes, and nothing else opens.
    program.user.ExpectDialog(res::kInformationDialog, [&](HWND d) {
        HWND text = GetDlgItem(d, res::kInfoDescriptionLabel);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(test::ClassOf(text), "Edit");
        const LONG style = GetWindowLongA(text, GWL_STYLE);
        EXPECT_NE(style & ES_MULTILINE, 0);
        EXPECT_NE(style & ES_READONLY, 0);
        EXPECT_NE(style & WS_VSCROLL, 0);
        EXPECT_EQ(style & (ES_AUTOHSCROLL | WS_HSCROLL), 0);  // it wraps
        EXPECT_EQ(TextOf(text), shown);
        // Wrapped: more lines than the forty given; and more than the box shows, to scroll.
        EXPECT_GT(SendMessageA(text, EM_GETLINECOUNT, 0, 0), 40);
        SCROLLINFO scroll{sizeof scroll, SIF_ALL, 0, 0, 0, 0, 0};
        ASSERT_TRUE(GetScrollInfo(text, SB_VERT, &scroll));
        EXPECT_GT(scroll.nMax - scroll.nMin + 1, static_cast<int>(scroll.nPage));
        PostKey(GetFocus(), VK_ESCAPE);
    });
    // The close box: closed, and nothing else opens.
    program.user.ExpectDialog(res::kInformationDialog,
                              [](HWND d) { PostMessageA(d, WM_CLOSE, 0, 0); });
    // "Change Description": the entry dialog shows the description with its line breaks; OK
    // without a change writes nothing.
    program.user.ExpectDialog(res::kInformationDialog,
                              [](HWND d) { ClickButton(d, res::kChangeDescriptionButton); });
    program.user.ExpectDialog(res::kNewRestrictionDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kDescriptionEdit)), shown);
        ClickButton(d, res::kIdOk);
    });
    bool ran = false;
    const std::string stored = LongDescription("~~");
    program.Run([&] {
        ran = true;
        CProfileFile& settings = program.app->View()->settings;
        ASSERT_TRUE(settings.WriteString("a.example", "Desc", stored.c_str()));
        // From here a write fails and says so in a box nobody expects: none may be made.
        box.platform.profile.failWrites = true;
        for (int i = 0; i < 3; ++i) {
            test::DoubleClickListLine(program.Control(res::kRestrictionList), 0);
        }
        box.platform.profile.failWrites = false;
        EXPECT_EQ(settings.GetString("a.example", "Desc", ""), stored);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(program.user.transcript,
              (std::vector<std::string>{"dialog 145", "dialog 143", "dialog 146", "dialog 146",
                                        "dialog 146", "dialog 131"}));
}

}  // namespace
}  // namespace qv

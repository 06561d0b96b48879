// The names the computer reaches itself by, in the real windows: Add refuses them and keeps
// its dialog open; removing the loopback line asks first, with No as the default button.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <string>

#include "domain/HostNameInput.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "own12345";
constexpr const char* kHosts = "127.0.0.1 localhost\n0.0.0.0 a.example\n";

std::vector<std::string> ModelLines(Win32Program& program) {
    ListModel& list = program.app->View()->restrictionList;
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.Count(); ++i) {
        lines.emplace_back(list.Line(i));
    }
    return lines;
}

TEST(Win32OwnNames, AddRefusesThemAndRemovingTheLoopbackLineAsksFirst) {
    test::Watchdog watchdog;
    Sandbox box(kHosts);
    Win32Program program(box.platform);
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    // Refused: the dialog stays, for another name or Cancel.
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        TypeInto(d, res::kUrlEdit, "LocalHost");
        PostMessageA(GetDlgItem(d, res::kIdOk), BM_CLICK, 0, 0);
    });
    // OK on the box; the entry dialog behind it is still open, and is cancelled.
    program.user.ExpectMessage(text::OwnComputerNameRefused("LocalHost"), [](HWND message) {
        HWND entry = GetWindow(message, GW_OWNER);
        EXPECT_EQ(GetPropA(entry, "QuorvexTemplate"),
                  reinterpret_cast<HANDLE>(static_cast<intptr_t>(res::kNewRestrictionDialog)));
        ClickButton(message, IDOK);
        PostMessageA(GetDlgItem(entry, IDCANCEL), BM_CLICK, 0, 0);
    });
    bool ran = false;
    program.Run([&] {
        ran = true;
        ClickButton(program.Form(), res::kAddButton);
        const std::vector<std::string> before = {"127.0.0.1 localhost", "0.0.0.0 a.example"};
        EXPECT_EQ(ModelLines(program), before);
        // The question's default button is No: Enter keeps the line.
        program.user.ExpectMessage(std::string(text::kReachItselfQuestion), [](HWND question) {
            HWND no = GetDlgItem(question, IDNO);
            ASSERT_NE(no, nullptr);
            EXPECT_EQ(GetWindowLongA(no, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
            EXPECT_EQ(GetFocus(), no);
            test::PressEnter(question);
        });
        HWND list = program.Control(res::kRestrictionList);
        test::ClickListLine(list, 0);
        ClickButton(program.Form(), res::kRemoveButton);
        EXPECT_EQ(ModelLines(program), before);
        EXPECT_FALSE(program.app->View()->restrictions.PendingChange());
        program.user.ExpectMessage(std::string(text::kReachItselfQuestion), IDYES);
        test::ClickListLine(list, 0);
        ClickButton(program.Form(), res::kRemoveButton);
        EXPECT_EQ(ModelLines(program), std::vector<std::string>{"0.0.0.0 a.example"});
        program.user.ExpectMessage(std::string(text::kSaveBeforeClosing), IDNO);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(box.Read(kHostsPath), kHosts);
}

}  // namespace
}  // namespace qv

// A change the list still shows is pending: answering No to the pending-change question of
// View Log File drops it only when the log is really shown. Through the real windows, with
// the password prompt refused and accepted.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <string>

#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "pend1234";
constexpr const char* kHosts = "0.0.0.0 a.example\n";

struct PromptCase {
    const char* name;
    bool accepted;  // the password is given; else the prompt is cancelled
};

void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> ModelLines(Win32Program& program) {
    ListModel& list = program.app->View()->restrictionList;
    std::vector<std::string> lines;
    for (size_t i = 0; i < list.Count(); ++i) {
        lines.emplace_back(list.Line(i));
    }
    return lines;
}

class Win32LogViewPending : public ::testing::TestWithParam<PromptCase> {};

TEST_P(Win32LogViewPending, NoDropsTheChangeOnlyWhenTheLogIsShown) {
    const PromptCase& c = GetParam();
    test::Watchdog watchdog;
    Sandbox box(kHosts);
    Win32Program program(box.platform);
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        test::NameTypedOnly(d);
        TypeInto(d, res::kUrlEdit, "b.example");
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectMessage("Host file has pending change.", IDNO);
    program.user.ExpectDialog(res::kPasswordDialog, [&c](HWND d) {
        if (c.accepted) {
            TypeInto(d, res::kPasswordEdit, kPassword);
            ClickButton(d, res::kPasswordOk);
        } else {
            ClickButton(d, res::kPasswordCancel);
        }
    });
    bool ran = false;
    program.Run([&] {
        ran = true;
        CQuorvexView& view = *program.app->View();
        HWND save = program.Control(res::kSaveButton);
        // The password was set in this run: ask for it again, as in a later run.
        view.passwords.SetPasswordSet(true);
        view.passwords.Lock();
        ClickButton(program.Form(), res::kAddButton);
        ClickButton(program.Form(), res::kViewLogButton);
        if (c.accepted) {
            // The log is shown: the change is gone, and comes not back with the list.
            EXPECT_TRUE(view.logView.ViewingLog());
            EXPECT_FALSE(view.restrictions.PendingChange());
            ClickButton(program.Form(), res::kViewLogButton);
            EXPECT_EQ(ModelLines(program), std::vector<std::string>{"0.0.0.0 a.example"});
            EXPECT_FALSE(IsWindowEnabled(save));
        } else {
            // The list still shows the change: it is pending, Save is enabled, the status
            // line says so, and closing asks about it.
            EXPECT_FALSE(view.logView.ViewingLog());
            EXPECT_EQ(ModelLines(program),
                      (std::vector<std::string>{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
            EXPECT_TRUE(view.restrictions.PendingChange());
            EXPECT_TRUE(IsWindowEnabled(save));
            EXPECT_EQ(TextOf(program.Control(res::kStatus1)), "Input File Has Changed");
            program.user.ExpectMessage(std::string(text::kSaveBeforeClosing), IDNO);
        }
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(program.user.transcript.size(), c.accepted ? 5u : 6u)
        << ::testing::PrintToString(program.user.transcript);
    EXPECT_EQ(box.Read(kHostsPath), kHosts);
}

INSTANTIATE_TEST_SUITE_P(Win32, Win32LogViewPending,
                         ::testing::Values(PromptCase{"PromptRefused", false},
                                           PromptCase{"PromptAccepted", true}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv

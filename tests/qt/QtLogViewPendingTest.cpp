// A change the list still shows is pending: answering No to the pending-change question of
// View Log File drops it only when the log is really shown. Through the real widgets, with
// the password prompt refused and accepted.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <string>

#include "QtProgram.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

constexpr const char* kPassword = "pending-1";
constexpr const char* kHosts = "0.0.0.0 a.example\n";

struct PromptCase {
    const char* name;
    bool accepted;  // the password is given; else the prompt is cancelled
};

void PrintTo(const PromptCase& c, std::ostream* out) {
    *out << c.name;
}

class QtLogViewPending : public ::testing::TestWithParam<PromptCase> {};

TEST_P(QtLogViewPending, NoDropsTheChangeOnlyWhenTheLogIsShown) {
    const PromptCase& c = GetParam();
    Sandbox box(kHosts);
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QString::fromLatin1(kPassword));
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        auto* url = ControlWidget<QLineEdit>(&dialog, res::kUrlEdit);
        ASSERT_NE(url, nullptr);
        test::NameTypedOnly(&dialog);
        Click(url);
        test::TypeKeys(url, QStringLiteral("b.example"));
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
    program.user.ExpectMessage(LoadString(kIdsPendingChange), QtUser::Press(QMessageBox::No));
    program.user.Expect(res::kPasswordDialog, [&c](QDialog& dialog) {
        if (c.accepted) {
            auto* edit = ControlWidget<QLineEdit>(&dialog, res::kPasswordEdit);
            ASSERT_NE(edit, nullptr);
            Click(edit);
            test::TypeKeys(edit, QString::fromLatin1(kPassword));
            Click(ControlWidget<ShadedButtonWidget>(&dialog, res::kPasswordOk));
        } else {
            Click(ControlWidget<ShadedButtonWidget>(&dialog, res::kPasswordCancel));
        }
    });
    if (!c.accepted) {
        program.user.ExpectMessage(std::string(text::kSaveBeforeClosing),
                                   QtUser::Press(QMessageBox::No));
    }
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        auto* add = ControlWidget<ShadedButtonWidget>(program.Form(), res::kAddButton);
        auto* save = ControlWidget<ShadedButtonWidget>(program.Form(), res::kSaveButton);
        auto* viewLog = ControlWidget<ShadedButtonWidget>(program.Form(), res::kViewLogButton);
        auto* status = ControlWidget<QLabel>(program.Form(), res::kStatus1);
        ASSERT_TRUE(add && save && viewLog && status);
        // The password was set in this run: ask for it again, as in a later run.
        program.View()->passwords.SetPasswordSet(true);
        program.View()->passwords.Lock();
        Click(add);
        Click(viewLog);
        if (c.accepted) {
            // The log is shown: the change is gone, and comes not back with the list.
            EXPECT_TRUE(program.View()->logView.ViewingLog());
            EXPECT_FALSE(program.View()->restrictions.PendingChange());
            Click(viewLog);
            EXPECT_EQ(program.ListRows(), QStringList{QStringLiteral("0.0.0.0 a.example")});
            EXPECT_FALSE(save->isEnabled());
        } else {
            // The list still shows the change: it is pending, Save is enabled, the status
            // line says so, and closing asks about it.
            EXPECT_FALSE(program.View()->logView.ViewingLog());
            EXPECT_EQ(program.ListRows(), (QStringList{QStringLiteral("0.0.0.0 a.example"),
                                                       QStringLiteral("0.0.0.0 b.example")}));
            EXPECT_TRUE(program.View()->restrictions.PendingChange());
            EXPECT_TRUE(save->isEnabled());
            EXPECT_EQ(status->text(), QStringLiteral("Input File Has Changed"));
        }
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    std::vector<std::string> shown = {"dialog 145", "dialog 143", "dialog 131",
                                      "message: " + LoadString(kIdsPendingChange), "dialog 130"};
    if (!c.accepted) {
        shown.push_back("message: " + std::string(text::kSaveBeforeClosing));
    }
    EXPECT_EQ(program.user.transcript, shown);
    EXPECT_EQ(box.Read(kHostsPath), kHosts);
}

INSTANTIATE_TEST_SUITE_P(Qt, QtLogViewPending,
                         ::testing::Values(PromptCase{"PromptRefused", false},
                                           PromptCase{"PromptAccepted", true}),
                         [](const ::testing::TestParamInfo<PromptCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv

// The names the computer reaches itself by, through the real widgets: Add refuses them and
// keeps its dialog open; removing the loopback line asks first, with No as the default.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <string>

#include "QtProgram.h"
#include "domain/HostNameInput.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

// The loopback line is row 0, so each ClickLine on row 0 below selects the line whose removal asks
// first.
constexpr const char* kHosts = "127.0.0.1 localhost\n0.0.0.0 a.example\n";

TEST(QtOwnNames, AddRefusesThemAndRemovingTheLoopbackLineAsksFirst) {
    Sandbox box(kHosts);
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("own-1"));
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        auto* url = ControlWidget<QLineEdit>(&dialog, res::kUrlEdit);
        ASSERT_NE(url, nullptr);
        Click(url);
        // A mixed-case spelling is still refused, and the refusal message quotes the name exactly
        // as it was typed.
        test::TypeKeys(url, QStringLiteral("LocalHost"));
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
        // Refused: the dialog stays, for another name or Cancel.
        EXPECT_TRUE(dialog.isVisible());
        // Cancel ends the dialog, so Add returns with the list unchanged, as the check after
        // Click(add) expects.
        Click(ControlWidget<QPushButton>(&dialog, res::kIdCancel));
    });
    // Expectations are used in order: this message comes after OK in the entry dialog, while that
    // dialog is still open.
    program.user.ExpectMessage(text::OwnComputerNameRefused("LocalHost"),
                               QtUser::Press(QMessageBox::Ok));
    // The question's default is No: Enter keeps the line.
    program.user.ExpectMessage(std::string(text::kReachItselfQuestion), [](QMessageBox& question) {
        // Return triggers the default button, so this checks that pressing Enter answers No.
        EXPECT_EQ(question.defaultButton(), question.button(QMessageBox::No));
        QTest::keyClick(&question, Qt::Key_Return);
    });
    // The second Remove on the same line is answered Yes and drops the line.
    program.user.ExpectMessage(std::string(text::kReachItselfQuestion),
                               QtUser::Press(QMessageBox::Yes));
    // The removal is an unsaved change, so closing asks; answering No leaves the hosts file
    // untouched.
    program.user.ExpectMessage(std::string(text::kSaveBeforeClosing),
                               QtUser::Press(QMessageBox::No));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        auto* add = ControlWidget<ShadedButtonWidget>(program.Form(), res::kAddButton);
        auto* remove = ControlWidget<ShadedButtonWidget>(program.Form(), res::kRemoveButton);
        ASSERT_TRUE(add && remove);
        Click(add);
        const QStringList before = {QStringLiteral("127.0.0.1 localhost"),
                                    QStringLiteral("0.0.0.0 a.example")};
        EXPECT_EQ(program.ListRows(), before);
        test::ClickLine(program.List(), 0);
        // The first Remove, answered No, must leave both rows in place and no change pending.
        Click(remove);
        EXPECT_EQ(program.ListRows(), before);
        EXPECT_FALSE(program.View()->restrictions.PendingChange());
        test::ClickLine(program.List(), 0);
        Click(remove);
        // After Yes only a.example remains; the Save step is never taken.
        EXPECT_EQ(program.ListRows(), QStringList{QStringLiteral("0.0.0.0 a.example")});
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(program.user.transcript,
              (std::vector<std::string>{"dialog 145", "dialog 143", "dialog 131",
                                        "message: " + text::OwnComputerNameRefused("LocalHost"),
                                        "message: " + std::string(text::kReachItselfQuestion),
                                        "message: " + std::string(text::kReachItselfQuestion),
                                        "message: " + std::string(text::kSaveBeforeClosing)}));
    // Nothing was saved: the file still holds both original lines.
    EXPECT_EQ(box.Read(kHostsPath), kHosts);
}

}  // namespace
}  // namespace qv

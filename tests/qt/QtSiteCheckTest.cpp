// Check a Site through the real Qt windows, with a resolver that answers from a table: the
// menu item, the dialog's widgets, an answer typed with Enter and one clicked, the line shown
// in the list, Yes opening the entry dialog with the name, and a dialog that can be closed
// while the name service says nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <string>

#include "QtProgram.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

QString AnswerOf(QDialog& dialog) {
    auto* label = ControlWidget<QLabel>(&dialog, res::kCheckAnswerLabel);
    return label != nullptr ? label->text() : QStringLiteral("<no answer label>");
}

QAction* CheckSiteAction(QtProgram& program) {
    return program.Window()->findChild<QAction*>(
        QStringLiteral("command%1").arg(res::kCmdCheckSite));
}

TEST(QtSiteCheck, AnswersShowTheLineAndYesOpensAdd) {
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 youtube.com\n0.0.0.0 www.example.com\n");
    box.platform.resolver->Set("www.example.com", {"0.0.0.0"});
    box.platform.resolver->Set("music.youtube.com", {"142.250.180.14"});
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("checking-1"));
    program.user.Expect(res::kCheckSiteDialog, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check a Site"));
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kCheckSiteEdit);
        auto* check = ControlWidget<QPushButton>(&dialog, res::kCheckButton);
        auto* yes = ControlWidget<QPushButton>(&dialog, res::kCheckAddButton);
        ASSERT_TRUE(edit && check && yes);
        EXPECT_EQ(dialog.focusWidget(), edit);
        EXPECT_TRUE(yes->isHidden());
        // A pasted page address, and Enter: Check is the default button.
        test::TypeKeys(edit, QStringLiteral("https://www.example.com/watch?v=x"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(AnswerOf(dialog),
                  QStringLiteral("www.example.com is restricted: it leads to 0.0.0.0."));
        EXPECT_EQ(edit->text(), QStringLiteral("www.example.com"));
        EXPECT_TRUE(yes->isHidden());
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_TRUE(check->isEnabled());
        // Its line, selected in the list behind the dialog.
        QListView* list = program.List();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->currentIndex().row(), 2);
        EXPECT_TRUE(list->selectionModel()->isSelected(list->model()->index(2, 0)));
        // Another name, with the mouse.
        edit->clear();
        test::TypeKeys(edit, QStringLiteral("music.youtube.com"));
        Click(check);
        EXPECT_EQ(AnswerOf(dialog),
                  QStringLiteral("music.youtube.com is not restricted: it leads to "
                                 "142.250.180.14. A restriction of youtube.com does not cover "
                                 "music.youtube.com. Add a restriction for it?"));
        ASSERT_FALSE(yes->isHidden());
        Click(yes);
    });
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        auto* url = ControlWidget<QLineEdit>(&dialog, res::kUrlEdit);
        ASSERT_NE(url, nullptr);
        EXPECT_EQ(url->text(), QStringLiteral("music.youtube.com"));
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        QAction* action = CheckSiteAction(program);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QString::fromUtf8("Chec&k a Site\u2026"));
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_EQ(program.ListRows().value(3), QStringLiteral("0.0.0.0 music.youtube.com"));
        // Saved, so closing asks nothing.
        program.View()->restrictions.OnSaveAndRefresh();
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

TEST(QtSiteCheck, TheDialogWorksWhileTheNameServiceIsSilent) {
    Sandbox box("0.0.0.0 www.example.com\n");
    box.platform.resolver->Hold();
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("checking-2"));
    QString during;
    bool editEnabledDuring = true;
    program.user.Expect(res::kCheckSiteDialog, [&](QDialog& dialog) {
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kCheckSiteEdit);
        ASSERT_NE(edit, nullptr);
        test::TypeKeys(edit, QStringLiteral("www.example.com"));
        // Once the wait runs, the user reads the dialog and closes it.
        QTimer::singleShot(0, &dialog, [&] {
            during = AnswerOf(dialog);
            editEnabledDuring = edit->isEnabled();
            Click(ControlWidget<QPushButton>(&dialog, res::kIdCancel));
        });
        Click(ControlWidget<QPushButton>(&dialog, res::kCheckButton));
    });
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        CheckSiteAction(program)->trigger();
        program.Window()->close();
    });
    box.platform.resolver->Release();
    EXPECT_TRUE(ran);
    EXPECT_EQ(during, QString::fromStdString(text::SiteChecking("www.example.com")));
    EXPECT_FALSE(editEnabledDuring);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

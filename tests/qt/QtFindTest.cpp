// Find in the list through the real main window: Ctrl+F and F3 from the shortcut table, the
// Find dialog's widgets, the found line selected and scrolled into view, the message when
// nothing is found, the log view; and type-ahead in the list by site name.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <string>

#include "QtProgram.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "hosts/CListFind.h"
#include "res/Resource.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

std::string LongList() {
    std::string hosts;
    for (int i = 0; i < 2000; ++i) {
        hosts += "0.0.0.0 host" + std::to_string(i) + ".example\n";
    }
    return hosts;
}

// The Find dialog as a user fills it: the edit has the focus, with the last text offered in
// it and selected; the text is typed over it, and Enter presses OK.
QtUser::DialogStep TypeAndEnter(const QString& offered, const QString& text) {
    return [offered, text](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find"));
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kFindEdit);
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(dialog.focusWidget(), edit);
        EXPECT_EQ(edit->text(), offered);
        // Offered selected: typing replaces it.
        EXPECT_EQ(edit->selectedText(), offered);
        test::TypeKeys(edit, text);
        EXPECT_EQ(edit->text(), text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
}

// The list's current line, as the widget shows it, agrees with the model's selection and is
// in view.
void ExpectShown(QtProgram& program, int row) {
    QListView* list = program.List();
    ASSERT_NE(list, nullptr);
    const QModelIndex index = list->model()->index(row, 0);
    ASSERT_TRUE(index.isValid());
    EXPECT_EQ(list->currentIndex(), index);
    EXPECT_TRUE(list->selectionModel()->isSelected(index));
    // In view: its whole height, from its start (a log line may be wider than the list).
    const QRect view = list->viewport()->rect();
    const QRect shown = list->visualRect(index);
    EXPECT_TRUE(view.contains(
        QRect(shown.topLeft(), QSize(std::min(shown.width(), view.width()), shown.height()))))
        << "row at " << shown.x() << "," << shown.y() << ", " << shown.width() << "x"
        << shown.height() << " in a view of " << view.width() << "x" << view.height();
    EXPECT_EQ(program.View()->restrictionList.Selected(), row);
}

// Shortcuts reach the active window. After a dialog or a message box a window manager gives
// the activation back to the main window; the offscreen platform has none, so the user's
// click on the main window does it.
void BackToTheMainWindow(QtProgram& program) {
    if (!program.Window()->isActiveWindow()) {
        program.Window()->activateWindow();
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.Window()));
}

// A key pressed in the list of the main window.
void PressInList(QtProgram& program, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    BackToTheMainWindow(program);
    QTest::keyClick(program.List(), key, modifiers);
}

TEST(QtFind, CtrlFAndF3FindScrollAndGoRound) {
    Sandbox box(LongList());
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("finding-1"));
    program.user.Expect(res::kFindDialog, TypeAndEnter(QString(), QStringLiteral("HOST150")));
    program.user.Expect(res::kFindDialog,
                        TypeAndEnter(QStringLiteral("HOST150"), QStringLiteral("host1999.")));
    program.user.Expect(res::kFindDialog,
                        TypeAndEnter(QStringLiteral("host1999."), QStringLiteral("0.0.0.0")));
    program.user.ExpectMessage(text::CannotFind("0.0.0.0"), QtUser::Press(QMessageBox::Ok));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        QMainWindow* window = program.Window();
        QListView* list = program.List();
        ASSERT_TRUE(window && list);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        // From no selection: the first line holding the text.
        PressInList(program, Qt::Key_F, Qt::ControlModifier);
        ExpectShown(program, 150);
        BackToTheMainWindow(program);
        EXPECT_EQ(QApplication::focusWidget(), list);
        // F3: the next ones, far down the list, scrolled into view.
        PressInList(program, Qt::Key_F3);
        ExpectShown(program, 1500);
        PressInList(program, Qt::Key_F3);
        ExpectShown(program, 1501);
        // The last line, then round past the end to the first match again.
        PressInList(program, Qt::Key_F, Qt::ControlModifier);
        ExpectShown(program, 1999);
        PressInList(program, Qt::Key_F3);
        ExpectShown(program, 1999);
        // Every line starts with it, but the address is not searched: nothing is found and
        // the selection stays.
        PressInList(program, Qt::Key_F, Qt::ControlModifier);
        ExpectShown(program, 1999);
        window->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(program.user.transcript,
              (std::vector<std::string>{"dialog 145", "dialog 143", "dialog 149", "dialog 149",
                                        "dialog 149", "message: " + text::CannotFind("0.0.0.0")}));
}

TEST(QtFind, TheMenuItemShowsCtrlFAndOpensTheDialog) {
    Sandbox box("0.0.0.0 a.example\n0.0.0.0 b.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("finding-2"));
    program.user.Expect(res::kFindDialog, TypeAndEnter(QString(), QStringLiteral("B.")));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        auto* action =
            program.Window()->findChild<QAction*>(QStringLiteral("command%1").arg(res::kCmdFind));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QStringLiteral("&Find..."));
        EXPECT_EQ(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
        action->trigger();
        ExpectShown(program, 1);
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// The log view: the whole log lines are searched, their first word included.
TEST(QtFind, InTheLogViewTheLogLinesAreSearched) {
    Sandbox box("0.0.0.0 a.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("finding-3"));
    program.user.Expect(res::kFindDialog, TypeAndEnter(QString(), QStringLiteral("quorvex LOG")));
    program.user.Expect(res::kFindDialog,
                        TypeAndEnter(QStringLiteral("quorvex LOG"), QStringLiteral("a.example")));
    program.user.ExpectMessage(text::CannotFind("a.example"), QtUser::Press(QMessageBox::Ok));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        QListView* list = program.List();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.Window()));
        Click(ControlWidget<ShadedButtonWidget>(program.Form(), res::kViewLogButton));
        ASSERT_TRUE(program.View()->logView.ViewingLog());
        ASSERT_EQ(program.ListRows().value(0), QStringLiteral("Quorvex Log Created"));
        PressInList(program, Qt::Key_F, Qt::ControlModifier);
        ExpectShown(program, 0);
        // The restriction is not in the log.
        PressInList(program, Qt::Key_F, Qt::ControlModifier);
        ExpectShown(program, 0);
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// Type-ahead: keys typed quickly into the list jump to the next line whose site name starts
// with them; in the log view, whose line starts with them. Each case starts a program of its
// own, so no earlier keys are still being added up.
struct TypeCase {
    const char* name;
    bool viewLog;
    int clicked;  // the line clicked first
    const char* keys;
    int row;
};

void PrintTo(const TypeCase& c, std::ostream* out) {
    *out << c.name;
}

const TypeCase kTypeCases[] = {
    {"SiteNotAddress", false, 0, "s", 4},      {"KeysAddUp", false, 0, "ads.t", 3},
    {"CaseIgnored", false, 0, "NE", 2},        {"GoesRound", false, 4, "a", 1},
    {"TheAddressIsNoStart", false, 2, "0", 2}, {"LogLineFromItsStart", true, 1, "quorvex", 0},
};

constexpr const char* kTypeHosts =
    "127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 news.example\n"
    "0.0.0.0 ads.tracker.net\n0.0.0.0 shop.example\n";

class TypeInTheList : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TypeInTheList, JumpsBySiteName) {
    const TypeCase& c = GetParam();
    Sandbox box(kTypeHosts);
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("typing-1"));
    // Keys typed within a long interval add up, however slow the machine.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(60000);
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        QListView* list = program.List();
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(program.Window()));
        if (c.viewLog) {
            Click(ControlWidget<ShadedButtonWidget>(program.Form(), res::kViewLogButton));
            ASSERT_TRUE(program.View()->logView.ViewingLog());
        }
        test::ClickLine(list, c.clicked);
        ExpectShown(program, c.clicked);
        QTest::keyClicks(list, QString::fromLatin1(c.keys));
        ExpectShown(program, c.row);
        program.Window()->close();
    });
    QApplication::setKeyboardInputInterval(interval);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

INSTANTIATE_TEST_SUITE_P(Qt, TypeInTheList, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qv

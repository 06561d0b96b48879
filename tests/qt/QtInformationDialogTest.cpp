// The information flow through the real widgets: a description of any length wraps and
// scrolls in its box; Esc and the close box only close the dialog; "Change Description"
// opens the entry dialog with the description as it is.
#include <gtest/gtest.h>

#include <QDialog>
#include <QListView>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <string>

#include "QtProgram.h"
#include "hosts/InformationDialog.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::Sandbox;

// Forty lines, each longer than the box is wide.
std::string LongDescription() {
    std::string text;
    for (int i = 1; i <= 40; ++i) {
        if (i > 1) {
            text += "~~";
        }
        text += "Line " + std::to_string(i) +
                " of a description that is much longer than the box is wide, so that every one "
                "of its lines wraps onto the next";
    }
    return text;
}

// A double-click as the mouse makes it: press, release, the double-click, release.
void DoubleClickLine(QListView* list, int row) {
    ASSERT_NE(list, nullptr);
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

TEST(QtInformationDialog, DescriptionWrapsAndScrollsAndOnlyChangeDescriptionChangesIt) {
    Sandbox box("0.0.0.0 a.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("info-1"));
    const std::string stored = LongDescription();
    QString shown = QString::fromLatin1(stored.c_str()).replace(QStringLiteral("~~"), "\n");

    // Esc: the dialog closes, and nothing else opens.
    program.user.Expect(res::kInformationDialog, [&](QDialog& dialog) {
        auto* text = ControlWidget<QPlainTextEdit>(&dialog, res::kInfoDescriptionLabel);
        ASSERT_NE(text, nullptr);
        EXPECT_TRUE(text->isReadOnly());
        EXPECT_EQ(text->toPlainText(), shown);
        // The whole text is there to read: wrapped to the box's width, scrolled down the rest.
        EXPECT_EQ(text->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        EXPECT_TRUE(QTest::qWaitFor([&] { return text->verticalScrollBar()->maximum() > 0; }));
        EXPECT_EQ(text->horizontalScrollBar()->maximum(), 0);
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        EXPECT_TRUE(text->cursorForPosition(text->viewport()->rect().bottomLeft())
                        .block()
                        .text()
                        .startsWith(QStringLiteral("Line 40 ")));
        QWidget* focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(focus, Qt::Key_Escape);
    });
    // The close box: closed, and nothing else opens.
    program.user.Expect(res::kInformationDialog, [](QDialog& dialog) { dialog.close(); });
    // "Change Description": the entry dialog shows the description with its line breaks;
    // OK without a change writes nothing.
    program.user.Expect(res::kInformationDialog, [](QDialog& dialog) {
        Click(ControlWidget<QPushButton>(&dialog, res::kChangeDescriptionButton));
    });
    program.user.Expect(res::kNewRestrictionDialog, [&](QDialog& dialog) {
        auto* text = ControlWidget<QPlainTextEdit>(&dialog, res::kDescriptionEdit);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->toPlainText(), shown);
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        CProfileFile& settings = program.View()->settings;
        ASSERT_TRUE(settings.WriteString("a.example", "Desc", stored.c_str()));
        // From here a write fails and says so in a box nobody expects: none may be made.
        box.platform.profile.failWrites = true;
        for (int i = 0; i < 3; ++i) {
            DoubleClickLine(program.List(), 0);
        }
        box.platform.profile.failWrites = false;
        EXPECT_EQ(settings.GetString("a.example", "Desc", ""), stored);
        program.Window()->close();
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

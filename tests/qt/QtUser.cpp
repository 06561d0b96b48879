/*
 * Lets a test act as the user of a QtToolkit by sending real mouse and key events to widgets.
 * QtUser installs the toolkit's dialog and message-box hooks and keeps queues of expected dialogs
 * (by template id) and boxes (by text), each with a script. When one is shown, its hook matches it
 * against the front of its queue, runs the script, and records anything unexpected or left open in
 * `errors` before closing it. Watchdog is separate: after a deadline it repeatedly closes windows
 * so a stuck test can end.
 */
#include "QtUser.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QTest>

#include "framework/MessageBoxes.h"
#include "framework/qt/QtToolkit.h"
#include "res/Resource.h"

namespace qv::test {

void Click(QWidget* widget) {
    // ASSERT_NE returns only from this function, so a null widget fails the test without reaching
    // the press.
    ASSERT_NE(widget, nullptr);
    const QPoint centre = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, centre);
}

void NameTypedOnly(QWidget* dialog) {
    // Finds the box by the object name "control<id>" among direct children only, as ControlWidget
    // does.
    auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("control%1").arg(res::kWholeSiteCheck),
                                              Qt::FindDirectChildrenOnly);
    ASSERT_NE(box, nullptr);
    // Clicks only when the box is ticked, so it ends unticked whatever its starting state.
    if (box->isChecked()) {
        Click(box);
    }
    EXPECT_FALSE(box->isChecked());
}

void ClickLine(QAbstractItemView* list, int row) {
    ASSERT_NE(list, nullptr);
    const QModelIndex line = list->model()->index(row, 0);
    // An index past the model's rows is invalid, e.g. row 5 of a three-line list.
    ASSERT_TRUE(line.isValid()) << "no line " << row;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(line).center());
}

void TypeKeys(QWidget* widget, const QString& text) {
    ASSERT_NE(widget, nullptr);
    QTest::keyClicks(widget, text);
}

QtUser::QtUser(QtToolkit& toolkit) : toolkit(toolkit) {
    // The lambdas capture `this`, so the hooks are cleared in the destructor before this object
    // goes away.
    toolkit.onDialogShown = [this](QDialog* dialog, int id) { DialogShown(dialog, id); };
    toolkit.onMessageBoxShown = [this](QWidget* box, const std::string& text) {
        BoxShown(box, text);
    };
}

QtUser::~QtUser() {
    toolkit.onDialogShown = nullptr;
    toolkit.onMessageBoxShown = nullptr;
}

void QtUser::Expect(int templateId, DialogStep step) {
    dialogs.emplace_back(templateId, std::move(step));
    // Pushed with each `dialogs` entry so the two queues' fronts always belong to the same
    // expectation.
    selfClosing.push_back(false);
}

void QtUser::ExpectSelfClosing(int templateId, DialogStep step) {
    dialogs.emplace_back(templateId, std::move(step));
    selfClosing.push_back(true);
}

void QtUser::ExpectMessage(std::string text, BoxStep step) {
    boxes.emplace_back(std::move(text), std::move(step));
}

QtUser::BoxStep QtUser::Press(QMessageBox::StandardButton button) {
    return [button](QMessageBox& box) {
        QAbstractButton* target = box.button(button);
        ASSERT_NE(target, nullptr) << "no such button in the box";
        Click(target);
    };
}

void QtUser::DialogShown(QDialog* dialog, int templateId) {
    const std::string name = "dialog " + std::to_string(templateId);
    transcript.push_back(name);
    // On a mismatch, such as 146 shown while 145 is expected, the dialog is cancelled and the
    // expectation stays queued.
    if (dialogs.empty() || dialogs.front().first != templateId) {
        errors.push_back("unexpected " + name);
        dialog->done(kIdCancel);
        return;
    }
    // Popped before the script runs, so a dialog the script opens meets the next expectation.
    DialogStep step = std::move(dialogs.front().second);
    dialogs.pop_front();
    const bool closesItself = selfClosing.front();
    selfClosing.pop_front();
    // A user types into a window once it is up front: the activation arrives after the show.
    if (!QTest::qWaitForWindowActive(dialog)) {
        errors.push_back(name + " never became the active window");
    }
    step(*dialog);
    // Only a self-closing dialog may still be visible once its script returns.
    if (dialog->isVisible() && !closesItself) {
        errors.push_back(name + " left open by its script");
        dialog->done(kIdCancel);
    }
}

void QtUser::BoxShown(QWidget* widget, const std::string& text) {
    transcript.push_back("message: " + text);
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (box == nullptr) {
        errors.push_back("a message box that is no QMessageBox: " + text);
        return;
    }
    // The text must match exactly.
    if (boxes.empty() || boxes.front().first != text) {
        errors.push_back("unexpected message: " + text);
        box->done(0);
        return;
    }
    BoxStep step = std::move(boxes.front().second);
    boxes.pop_front();
    if (!QTest::qWaitForWindowActive(box)) {
        errors.push_back("message never became the active window: " + text);
    }
    step(*box);
    if (box->isVisible()) {
        errors.push_back("message left open by its script: " + text);
        box->done(0);
    }
}

Watchdog::Watchdog(int seconds) {
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &deadline, [this, seconds] {
        ADD_FAILURE() << "no progress within " << seconds << " s: closing every window";
        // From the deadline on, the sweep fires every 50 ms.
        sweep.start(50);
    });
    QObject::connect(&sweep, &QTimer::timeout, &sweep, [] {
        // A modal dialog is ended first and the tick returns, so other windows are closed only
        // once no modal dialog is active.
        if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            modal->done(kIdCancel);
            return;
        }
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible()) {
                window->close();
            }
        }
    });
    deadline.start(seconds * 1000);
}

}  // namespace qv::test

// The real desktop program with a scripted user for process-level tests: it confirms the
// disclaimer, sets the password "driver1" when asked on a first run, and reports on standard
// output "ready" once its window is shown and "activated" when a later start brings it
// forward, and "message: FIRST LINE" for every message box it confirms. With QUORVEX_DRIVER_HOLD
// set it leaves the disclaimer open and says "disclaimer" instead, as a user who has not read it
// yet.
// With QUORVEX_DRIVER_CHECK=NAME it checks NAME (Check a Site), adds it and saves, and checks it
// again, saying "answer: TEXT" for each check and "saved" after the save; then it closes.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

#include "../../../src/main/qt/DesktopProgram.h"
#include "app/CInstanceChecker.h"
#include "framework/qt/QtToolkit.h"

namespace {

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

void Type(QDialog* dialog, const char* name, const char* text) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(name))) {
        edit->setText(QString::fromLatin1(text));
        emit edit->textEdited(edit->text());
    }
}

void Press(QDialog* dialog, const char* name) {
    if (auto* button = dialog->findChild<QWidget*>(QString::fromLatin1(name))) {
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            push->click();
        }
    }
}

QString Text(QDialog* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(name));
    return label != nullptr ? label->text() : QString();
}

// A click on a widget of the main window, as the mouse does it.
void ClickIn(QMainWindow* window, const char* name) {
    if (auto* widget = window->findChild<QWidget*>(QString::fromLatin1(name))) {
        const QPoint centre = widget->rect().center();
        QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, centre);
    }
}

// Check, add and save, check again: the scenario of QUORVEX_DRIVER_CHECK.
void CheckAddSaveCheck(qv::QtToolkit& toolkit) {
    QMainWindow* window = toolkit.MainWindow();
    auto* check = window->findChild<QAction*>(QStringLiteral("command32778"));
    if (check == nullptr) {
        Say("no Check a Site command");
        window->close();
        return;
    }
    check->trigger();
    ClickIn(window, "control1001");  // Add
    ClickIn(window, "control1003");  // Save
    Say("saved");
    check->trigger();
    window->close();
}

}  // namespace

int main(int argc, char** argv) {
    return qv::RunDesktopProgram(argc, argv, [](qv::QtToolkit& toolkit) {
        toolkit.onDialogShown = [](QDialog* dialog, int id) {
            if (id == 145 && std::getenv("QUORVEX_DRIVER_HOLD") != nullptr) {
                Say("disclaimer");
                return;
            }
            if (id == 143) {
                Type(dialog, "control1022", "driver1");
                Type(dialog, "control1023", "driver1");
            }
            if (const char* site = std::getenv("QUORVEX_DRIVER_CHECK")) {
                if (id == 150) {
                    Type(dialog, "control1036", site);
                    Press(dialog, "control1037");  // returns with the answer shown
                    Say(("answer: " + Text(dialog, "control1038").toStdString()).c_str());
                    Press(dialog, "control2");
                    return;
                }
                if (id == 131) {
                    Type(dialog, "control1009", site);
                }
            }
            Press(dialog, "control1");
        };
        // Any message box is confirmed, after its first line is said.
        toolkit.onMessageBoxShown = [](QWidget* box, const std::string& text) {
            Say(("message: " + text.substr(0, text.find('\n'))).c_str());
            box->close();
        };
        auto shown = toolkit.onMainWindowShown;
        toolkit.onMainWindowShown = [shown, &toolkit] {
            if (shown) {
                shown();
            }
            QTimer::singleShot(100, [] { Say("ready"); });
            if (std::getenv("QUORVEX_DRIVER_CHECK") != nullptr) {
                QTimer::singleShot(0, [&toolkit] { CheckAddSaveCheck(toolkit); });
            }
        };
        qv::CInstanceChecker::SetActivationHandler([&toolkit] {
            Say("activated");
            toolkit.BringToFront();
        });
    });
}

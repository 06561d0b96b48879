// Restrictions removed from the hosts file while the program was closed: the next start asks
// in a real question box whether to put them back, and Yes puts them in the list as a change
// that waits for a save.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "QtProgram.h"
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

constexpr const char* kPassword = "outside-1";
// The four saved lines include two restrictions that are later deleted from the file, which leaves
// localhost and a.example; the question below therefore reports 2 removed and 0 added.
constexpr const char* kSaved =
    "127.0.0.1 localhost\n0.0.0.0 a.example\n0.0.0.0 youtube.com\n0.0.0.0 www.youtube.com\n";

TEST(QtOutsideChange, NextStartAsksAndYesPutsTheRemovedLinesBack) {
    Sandbox box(kSaved);
    {
        // The first run sits in its own scope, so its program is destroyed before the file is
        // rewritten and before the second run starts.
        QtProgram first(box.platform);
        test::ExpectFirstRun(first.user, QString::fromLatin1(kPassword));
        test::Watchdog watchdog;
        // The window is closed at once with no change, so this run shows only the first-run steps
        // that ExpectFirstRun registered.
        first.Run([&] { first.Window()->close(); });
        EXPECT_TRUE(first.user.Done());
        EXPECT_TRUE(first.user.errors.empty()) << ::testing::PrintToString(first.user.errors);
    }
    // Removed with sed while the program is closed.
    test::WriteBytes(box.Real(kHostsPath), "127.0.0.1 localhost\n0.0.0.0 a.example\n");

    // The message is matched as a whole string, counts included, so any change to the wording or
    // to how removals are counted breaks this expectation.
    const std::string question =
        "The host file was changed outside Quorvex since it was last saved on 3/7/2003 - 9:5: 2 "
        "restrictions were removed and 0 lines were added. Restore the removed restrictions?";
    QtProgram second(box.platform);
    // The second run registers no first-run steps: after the disclaimer, the only things it
    // expects are the two messages below.
    second.user.Expect(res::kDisclaimerDialog, [](QDialog& dialog) {
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
    // The box's icon, title and buttons are checked before Yes is pressed, through the same Press
    // step that other expectations use directly.
    second.user.ExpectMessage(question, [](QMessageBox& shown) {
        EXPECT_EQ(shown.icon(), QMessageBox::Question);
        EXPECT_EQ(shown.windowTitle(), QStringLiteral("Info"));
        EXPECT_EQ(shown.standardButtons(), QMessageBox::Yes | QMessageBox::No);
        QtUser::Press(QMessageBox::Yes)(shown);
    });
    // Yes turns the restored lines into an unsaved change, so closing asks about saving; No closes
    // without writing the file.
    second.user.ExpectMessage(std::string(text::kSaveBeforeClosing),
                              QtUser::Press(QMessageBox::No));
    bool ran = false;
    test::Watchdog watchdog;
    second.Run([&] {
        ran = true;
        auto* save = ControlWidget<ShadedButtonWidget>(second.Form(), res::kSaveButton);
        auto* status = ControlWidget<QLabel>(second.Form(), res::kStatus1);
        ASSERT_TRUE(save && status);
        // The removed restrictions are back in the list, in the places they held in the saved
        // file.
        EXPECT_EQ(second.ListRows(),
                  (QStringList{QStringLiteral("127.0.0.1 localhost"),
                               QStringLiteral("0.0.0.0 a.example"),
                               QStringLiteral("0.0.0.0 youtube.com"),
                               QStringLiteral("0.0.0.0 www.youtube.com")}));
        // An enabled Save button and the status line both show that the restored lines still wait
        // for a save.
        EXPECT_TRUE(save->isEnabled());
        EXPECT_EQ(status->text(), QStringLiteral("Input File Has Changed"));
        second.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(second.user.Done());
    EXPECT_TRUE(second.user.errors.empty()) << ::testing::PrintToString(second.user.errors);
    // The transcript shows nothing beyond the disclaimer, the question and the closing question,
    // in that order.
    EXPECT_EQ(second.user.transcript,
              (std::vector<std::string>{"dialog 145", "message: " + question,
                                        "message: " + std::string(text::kSaveBeforeClosing)}));
    // Nothing was saved: the file is as sed left it.
    EXPECT_EQ(box.Read(kHostsPath), "127.0.0.1 localhost\n0.0.0.0 a.example\n");
}

}  // namespace
}  // namespace qv

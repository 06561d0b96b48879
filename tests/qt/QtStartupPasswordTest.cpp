// The start-up password through the real widgets: a wrong password is said in a message box
// and the prompt comes again; the second try with the right one runs the program, and the
// log holds the wrong one, masked, with its time.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <string>
#include <vector>

#include "QtProgram.h"
#include "domain/FileScrambler.h"
#include "domain/PasswordHash.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "support/TempRoot.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

constexpr const char* kPassword = "startup-1";
constexpr const char* kScrambledLog = "C:\\Windows\\System32\\Quorvexlog.cpt";

// The prompt as a user answers it: click into the field, type, click OK.
QtUser::DialogStep TypePassword(const char* typed) {
    return [typed](QDialog& dialog) {
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kPasswordEdit);
        ASSERT_NE(edit, nullptr);
        Click(edit);
        test::TypeKeys(edit, QString::fromLatin1(typed));
        Click(ControlWidget<ShadedButtonWidget>(&dialog, res::kPasswordOk));
    };
}

TEST(QtStartupPassword, WrongThenRightRunsTheProgramAndLogsTheWrongOne) {
    Sandbox box("0.0.0.0 a.example\n");
    std::optional<std::string> hash = HashPassword(box.platform.Passwords(), kPassword);
    ASSERT_TRUE(hash.has_value());
    test::WriteBytes(box.Real(settings::kPlainPath),
                     "[Main]\nInstalled=1\nReqPass=1\nSet=1\nPassword=" + *hash + "\n");
    QtProgram program(box.platform);
    program.user.Expect(res::kDisclaimerDialog, [](QDialog& dialog) {
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
    program.user.Expect(res::kPasswordDialog, TypePassword("wrong"));
    program.user.ExpectMessage(std::string(text::kPasswordNotCorrect),
                               QtUser::Press(QMessageBox::Ok));
    program.user.Expect(res::kPasswordDialog, TypePassword(kPassword));
    bool ran = false;
    test::Watchdog watchdog;
    int code = program.Run([&] {
        ran = true;
        EXPECT_TRUE(program.View()->passwords.Unlocked());
        EXPECT_EQ(program.ListRows(), QStringList{QStringLiteral("0.0.0.0 a.example")});
        program.Window()->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(program.user.transcript,
              (std::vector<std::string>{"dialog 145", "dialog 130",
                                        "message: " + std::string(text::kPasswordNotCorrect),
                                        "dialog 130"}));
    std::string log = box.Read(kScrambledLog);
    FileScrambler::Scramble(log);
    EXPECT_EQ(log.rfind("Quorvex Log Created\n\n\n-== Program Started on 3/7/2003 - 9:5 ==-\n"
                        "2003-03-07 09:05:00 User entered wrong password: \"*****\"\n",
                        0),
              0u)
        << log;
}

}  // namespace
}  // namespace qv

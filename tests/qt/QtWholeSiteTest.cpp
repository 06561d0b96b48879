// The entry dialog's "www. and m." box through real widgets: there, ticked at first, and a
// ticked Add lists the site's three forms while an unticked one lists only the name typed.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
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
using test::Sandbox;

// Types `name` into the dialog's URL field, sets the box to `tick`, and presses OK.
void AddThrough(QDialog& dialog, const QString& name, bool tick) {
    auto* box = ControlWidget<QCheckBox>(&dialog, res::kWholeSiteCheck);
    auto* url = ControlWidget<QLineEdit>(&dialog, res::kUrlEdit);
    ASSERT_TRUE(box && url);
    if (box->isChecked() != tick) {
        Click(box);
    }
    EXPECT_EQ(box->isChecked(), tick);
    Click(url);
    test::TypeKeys(url, name);
    Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
}

TEST(QtWholeSite, TheBoxIsTickedAtFirstAndUntickingAddsOnlyTheNameTyped) {
    Sandbox box("127.0.0.1 localhost\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("adding-1"));
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        auto* check = ControlWidget<QCheckBox>(&dialog, res::kWholeSiteCheck);
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isVisible());
        EXPECT_TRUE(check->isEnabled());
        EXPECT_TRUE(check->isChecked());
        EXPECT_EQ(check->text(), QStringLiteral("Also block the &www. and m. forms"));
        AddThrough(dialog, QStringLiteral("www.example.com"), true);
    });
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        AddThrough(dialog, QStringLiteral("www.other.example"), false);
    });
    program.user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        // The last state is kept: it opens unticked now.
        auto* check = ControlWidget<QCheckBox>(&dialog, res::kWholeSiteCheck);
        ASSERT_NE(check, nullptr);
        EXPECT_FALSE(check->isChecked());
        Click(ControlWidget<QPushButton>(&dialog, res::kIdCancel));
    });
    program.user.ExpectMessage(std::string(text::kSaveBeforeClosing),
                               test::QtUser::Press(QMessageBox::No));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        auto* add = ControlWidget<ShadedButtonWidget>(program.Form(), res::kAddButton);
        ASSERT_NE(add, nullptr);
        Click(add);
        EXPECT_EQ(program.ListRows(),
                  (QStringList{"127.0.0.1 localhost", "0.0.0.0 example.com",
                               "0.0.0.0 www.example.com", "0.0.0.0 m.example.com"}));
        // The name typed is the line shown.
        EXPECT_EQ(program.View()->restrictionList.Selected(), 2);
        Click(add);
        EXPECT_EQ(
            program.ListRows(),
            (QStringList{"127.0.0.1 localhost", "0.0.0.0 example.com", "0.0.0.0 www.example.com",
                         "0.0.0.0 m.example.com", "0.0.0.0 www.other.example"}));
        Click(add);
        program.Window()->close();  // the change is pending: answered No
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

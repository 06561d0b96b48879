// Tab and Shift+Tab through the entry dialog as real key presses: the focus goes round the
// tab stops in template order and skips the IP field while "Use default IP" keeps it
// disabled; once the box is unticked the field is in the round again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <vector>

#include "QtUser.h"
#include "framework/qt/QtToolkit.h"
#include "hosts/NewRestrictionDialog.h"
#include "res/Resource.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;

// The id of the control that has the dialog's focus, or 0.
int FocusId(QDialog& dialog) {
    QWidget* w = dialog.focusWidget();
    if (w == nullptr) {
        return 0;
    }
    const QString name = w->objectName();
    return name.startsWith(QStringLiteral("control")) ? name.mid(7).toInt() : 0;
}

// The controls the focus visits from the one that has it, one key press each, until it is
// back where it began (or after twice the number of controls, if it never is).
std::vector<int> Round(QDialog& dialog, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    std::vector<int> visited;
    const int start = FocusId(dialog);
    for (int i = 0; i < 20; ++i) {
        QTest::keyClick(dialog.focusWidget(), key, modifiers);
        visited.push_back(FocusId(dialog));
        if (visited.back() == start) {
            break;
        }
    }
    return visited;
}

constexpr int kIp = res::kIpEdit;
constexpr int kUrl = res::kUrlEdit;
constexpr int kDescription = res::kDescriptionEdit;
constexpr int kOk = res::kIdOk;
constexpr int kCancel = res::kIdCancel;
constexpr int kBox = res::kUseDefaultIpCheck;
constexpr int kSite = res::kWholeSiteCheck;

TEST(QtTabOrder, TheIpFieldJoinsTheRoundOnceUseDefaultIpIsUnticked) {
    QtToolkit toolkit;
    test::QtUser user(toolkit);
    user.Expect(res::kNewRestrictionDialog, [](QDialog& dialog) {
        auto* box = ControlWidget<QCheckBox>(&dialog, kBox);
        auto* ip = ControlWidget<QLineEdit>(&dialog, kIp);
        ASSERT_TRUE(box && ip);
        // Ticked: the disabled IP field is passed over both ways.
        EXPECT_EQ(FocusId(dialog), kUrl);
        EXPECT_EQ(Round(dialog, Qt::Key_Tab, Qt::NoModifier),
                  (std::vector<int>{kSite, kDescription, kOk, kCancel, kBox, kUrl}));
        EXPECT_EQ(Round(dialog, Qt::Key_Backtab, Qt::ShiftModifier),
                  (std::vector<int>{kBox, kCancel, kOk, kDescription, kSite, kUrl}));

        // Unticked with the mouse: the field takes the focus, and Tab from the box reaches
        // it again.
        Click(box);
        EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(ip->isEnabled());
        EXPECT_EQ(FocusId(dialog), kIp);
        box->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(FocusId(dialog), kBox);
        EXPECT_EQ(Round(dialog, Qt::Key_Tab, Qt::NoModifier),
                  (std::vector<int>{kIp, kUrl, kSite, kDescription, kOk, kCancel, kBox}));
        EXPECT_EQ(Round(dialog, Qt::Key_Backtab, Qt::ShiftModifier),
                  (std::vector<int>{kCancel, kOk, kDescription, kSite, kUrl, kIp, kBox}));

        // Unticked with the space bar, the way a keyboard user does it.
        Click(box);
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(ip->isEnabled());
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Space);
        EXPECT_FALSE(box->isChecked());
        EXPECT_EQ(FocusId(dialog), kIp);
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, Qt::Key_Tab);
        EXPECT_EQ(FocusId(dialog), kIp);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    NewRestrictionDialog dialog(toolkit);
    test::Watchdog watchdog;
    EXPECT_EQ(dialog.DoModal(), kIdCancel);
    EXPECT_TRUE(user.Done());
    EXPECT_TRUE(user.errors.empty()) << ::testing::PrintToString(user.errors);
}

}  // namespace
}  // namespace qv

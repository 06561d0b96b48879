// The main window grows and is maximised through the real Qt widgets: the list takes the
// room, the rest keeps its place, the template's size is the least, and the window's place
// comes back at the next start. Long lines are read whole in the list's tooltip.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QListView>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "QtProgram.h"
#include "app/CQuorvexView.h"
#include "domain/PasswordHash.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::Sandbox;

constexpr const char* kPassword = "grow-1";
// 358 x 254 dialog units at the base units 6 x 13.
const QSize kTemplateSize(537, 412);

// Every widget of the form by a name of its own (its control id, or a label's text).
std::map<QString, QRect> FormGeometry(QWidget* form) {
    std::map<QString, QRect> out;
    for (QWidget* w : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        QString name = w->objectName();
        if (name.isEmpty()) {
            auto* label = qobject_cast<QLabel*>(w);
            name = label != nullptr ? label->text() : QStringLiteral("?");
        }
        out[name] = w->geometry();
    }
    return out;
}

const QString kList = QStringLiteral("control%1").arg(res::kRestrictionList);
const QString kHeading = QStringLiteral("Current Restrictions");

// Settings of an installed program with the password kPassword, and `extra` after them.
void InstallSettings(Sandbox& box, const std::string& extra) {
    std::optional<std::string> hash = HashPassword(box.platform.Passwords(), kPassword);
    ASSERT_TRUE(hash.has_value());
    test::WriteBytes(box.Real(settings::kPlainPath),
                     "[Main]\nInstalled=1\nReqPass=0\nSet=1\nPassword=" + *hash + "\n" + extra);
}

void ExpectDisclaimer(QtProgram& program) {
    program.user.Expect(res::kDisclaimerDialog, [](QDialog& dialog) {
        Click(ControlWidget<QPushButton>(&dialog, res::kIdOk));
    });
}

// A later start in the same sandbox: past the disclaimer, `checks` run in the window shown,
// which is closed after them.
void LaterStart(Sandbox& box, const std::function<void(QtProgram&)>& checks) {
    QtProgram program(box.platform);
    ExpectDisclaimer(program);
    bool ran = false;
    test::Watchdog watchdog;
    EXPECT_EQ(program.Run([&] {
        ran = true;
        checks(program);
        program.Window()->close();
    }),
              0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

TEST(QtMainWindow, ListTakesTheRoomTheWindowGainsAndTheRestStays) {
    Sandbox box("0.0.0.0 a.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QString::fromLatin1(kPassword));
    bool ran = false;
    test::Watchdog watchdog;
    int code = program.Run([&] {
        ran = true;
        QMainWindow* window = program.Window();
        QWidget* form = program.Form();
        ASSERT_TRUE(window && form);
        EXPECT_EQ(form->size(), kTemplateSize);
        const QSize start = window->size();
        const std::map<QString, QRect> before = FormGeometry(form);
        ASSERT_TRUE(before.count(kList) && before.count(kHeading));
        EXPECT_EQ(before.at(kList), QRect(225, 42, 301, 359));  // 150, 26, 201 x 221 units

        window->resize(start + QSize(300, 200));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form->size() == kTemplateSize + QSize(300, 200); }));
        std::map<QString, QRect> after = FormGeometry(form);
        EXPECT_EQ(after.at(kList), before.at(kList).adjusted(0, 0, 300, 200));
        // The heading stays centred over the list; the column labels, the buttons, the
        // status lines, the picture and the link keep their places.
        EXPECT_EQ(after.at(kHeading), before.at(kHeading).translated(150, 0));
        for (const auto& [name, place] : before) {
            if (name != kList && name != kHeading) {
                EXPECT_EQ(after.at(name), place) << name.toStdString();
            }
        }

        // Below the template's size the window does not go.
        window->resize(100, 80);
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == kTemplateSize; }));
        EXPECT_EQ(window->size(), start);
        EXPECT_EQ(window->minimumSize(), start);
        EXPECT_EQ(FormGeometry(form), before);

        // Maximised, the window fills the screen and the list the form less the template's
        // margins around it.
        window->showMaximized();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return window->isMaximized() && form->width() > kTemplateSize.width(); }));
        EXPECT_EQ(window->frameGeometry(), window->screen()->availableGeometry());
        const QSize grown = form->size() - kTemplateSize;
        EXPECT_GT(grown.height(), 0);
        EXPECT_EQ(FormGeometry(form).at(kList),
                  before.at(kList).adjusted(0, 0, grown.width(), grown.height()));
        window->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

TEST(QtMainWindow, PlaceIsKeptAndRestoredAtTheNextStart) {
    Sandbox box("0.0.0.0 a.example\n");
    {
        QtProgram program(box.platform);
        test::ExpectFirstRun(program.user, QString::fromLatin1(kPassword));
        test::Watchdog watchdog;
        EXPECT_EQ(program.Run([&] {
            QMainWindow* window = program.Window();
            window->setGeometry(60, 40, 700, 500);
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return window->geometry() == QRect(60, 40, 700, 500); }));
            window->showMaximized();
            ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }));
            window->close();
        }),
                  0);
        EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    }
    {
        LaterStart(box, [&](QtProgram& program) {
            QMainWindow* window = program.Window();
            EXPECT_TRUE(window->isMaximized());
            EXPECT_EQ(window->normalGeometry(), QRect(60, 40, 700, 500));
            // Back to its normal place, and closed there.
            window->showNormal();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }));
            EXPECT_EQ(window->geometry(), QRect(60, 40, 700, 500));
        });
    }
    {
        LaterStart(box, [&](QtProgram& program) {
            EXPECT_FALSE(program.Window()->isMaximized());
            EXPECT_EQ(program.Window()->geometry(), QRect(60, 40, 700, 500));
        });
    }
}

struct StoredCase {
    const char* name;
    const char* section;
    bool onPrimary;  // brought back: centred on the primary screen at the stored size
};

TEST(QtMainWindow, StoredPlaceOffEveryScreenComesBackAndNonsenseIsIgnored) {
    const StoredCase cases[] = {
        {"off every screen", "Left=-9000\nTop=7000\nWidth=600\nHeight=480\nMaximized=0\n", true},
        {"nonsense", "Left=left\nTop=7000\nWidth=600\nHeight=480\nMaximized=0\n", false},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box("0.0.0.0 a.example\n");
        InstallSettings(box, std::string("[Main Window]\n") + c.section);
        LaterStart(box, [&](QtProgram& program) {
            QMainWindow* window = program.Window();
            const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(screen.intersects(window->geometry()));
            if (c.onPrimary) {
                EXPECT_EQ(window->geometry(),
                          QRect(screen.x() + (screen.width() - 600) / 2,
                                screen.y() + (screen.height() - 480) / 2, 600, 480));
            } else {
                EXPECT_EQ(window->size(), window->minimumSize());  // as a first start
            }
        });
    }
}

TEST(QtMainWindow, LongLineIsReadWholeInItsTooltip) {
    const std::string longName = "0.0.0.0 " + std::string(120, 'x') + ".example";
    Sandbox box("0.0.0.0 a.example\n" + longName + "\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QString::fromLatin1(kPassword));
    bool ran = false;
    test::Watchdog watchdog;
    int code = program.Run([&] {
        ran = true;
        QListView* list = program.List();
        ASSERT_NE(list, nullptr);
        const QModelIndex row = list->model()->index(1, 0);
        const QString whole = QString::fromStdString(longName);
        // Wider than the list: cut where it is shown, whole in the tooltip.
        EXPECT_GT(QFontMetrics(list->font()).horizontalAdvance(whole), list->viewport()->width());
        EXPECT_EQ(row.data(Qt::ToolTipRole).toString(), whole);
        EXPECT_EQ(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("0.0.0.0 a.example"));
        program.Window()->close();
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

}  // namespace
}  // namespace qv

// Every dialog template, the main form and the menu, as the Qt toolkit renders them: the
// widget of each control with its kind, text, state and place in dialog units.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "QtProgram.h"
#include "access/NewPasswordDialog.h"
#include "access/OptionsDialog.h"
#include "access/PasswordDialog.h"
#include "framework/Resources.h"
#include "framework/qt/ControlWidgets.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "framework/qt/WebLinkWidget.h"
#include "hosts/CheckSiteDialog.h"
#include "hosts/FindDialog.h"
#include "hosts/InformationDialog.h"
#include "hosts/NewRestrictionDialog.h"
#include "res/Resource.h"
#include "ui/AboutDialog.h"
#include "ui/BornFromDialog.h"
#include "ui/DisclaimerDialog.h"
#include "ui/SourceDialog.h"

namespace qv {
namespace {

using test::ControlWidget;

// What a dialog's initialisation changes in a control, against its template.
struct Change {
    std::optional<QString> text = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
    std::optional<bool> visible = std::nullopt;
    std::optional<bool> checked = std::nullopt;
};
using Changes = std::map<int, Change>;

// True when any bit of the mask `bit` is set in the control's style, so a mask of several bits
// needs only one of them.
bool Has(const ControlTemplate& t, unsigned bit) {
    return (t.style & bit) != 0;
}

// Gives, from the template's kind and style bits, the name that KindOf must report for the widget.
// For example, a PushButton with cs::kOwnerDraw expects "ShadedButtonWidget" and a plain one
// expects "QPushButton". Picture and Icon both expect "picture", and Frame and Rule both expect
// "QFrame".
std::string ExpectedKind(const ControlTemplate& t) {
    switch (t.kind) {
        case ControlKind::PushButton:
            return Has(t, cs::kOwnerDraw) ? "ShadedButtonWidget" : "QPushButton";
        case ControlKind::CheckBox:
            return "QCheckBox";
        case ControlKind::Edit:
            return Has(t, cs::kMultiline) ? "QPlainTextEdit" : "QLineEdit";
        case ControlKind::Label:
            return Has(t, cs::kWebLink) ? "WebLinkWidget" : "QLabel";
        case ControlKind::ListBox:
            return "QListView";
        case ControlKind::Picture:
        case ControlKind::Icon:
            return "picture";
        case ControlKind::Frame:
        case ControlKind::Rule:
            return "QFrame";
        case ControlKind::ProgressBar:
            return "QProgressBar";
    }
    // A kind outside the switch gives "?", so the kind check on that control fails.
    return "?";
}

// The two custom widget types are tested first, by dynamic_cast, so that each is named by its own
// type. A QLabel counts as "picture" when it holds a pixmap, which matches what ExpectedKind gives
// for Picture and Icon.
std::string KindOf(QWidget* w) {
    if (dynamic_cast<ShadedButtonWidget*>(w) != nullptr) {
        return "ShadedButtonWidget";
    }
    if (dynamic_cast<WebLinkWidget*>(w) != nullptr) {
        return "WebLinkWidget";
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        return label->pixmap().isNull() ? "QLabel" : "picture";
    }
    for (const char* name :
         {"QPushButton", "QCheckBox", "QLineEdit", "QPlainTextEdit", "QListView", "QFrame"}) {
        // The match is on the exact class name, so a subclass of one of these classes is reported
        // under its own class name.
        if (w->metaObject()->className() == std::string(name)) {
            return name;
        }
    }
    // Any other widget, such as a progress bar, is named by its meta-object class name, which
    // ExpectedKind can then match directly.
    return w->metaObject()->className();
}

// Reads the text that ExpectWidgets compares with the template. A shaded button's text is its
// accessible name, a web link's text comes from Text(), and check boxes are covered by the
// QAbstractButton branch. A widget with no text, such as a frame, gives an empty string.
QString TextOf(QWidget* w) {
    if (auto* b = dynamic_cast<ShadedButtonWidget*>(w)) {
        return b->accessibleName();
    }
    if (auto* l = dynamic_cast<WebLinkWidget*>(w)) {
        return l->Text();
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        return b->text();
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        return e->text();
    }
    if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        return e->toPlainText();
    }
    if (auto* l = qobject_cast<QLabel*>(w)) {
        return l->text();
    }
    return {};
}

// A control without an id has no name: it is found by its kind and its place.
QWidget* FindUnnamed(QWidget* parent, const ControlTemplate& t, const QRect& rect,
                     std::set<QWidget*>& taken) {
    // Only direct children with no object name and not yet matched are considered. The `taken` set
    // keeps two unnamed controls of the same kind and rectangle from both matching the same
    // widget, and the first child in child order wins.
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->objectName().isEmpty() && taken.count(w) == 0 && w->geometry() == rect &&
            KindOf(w) == ExpectedKind(t)) {
            taken.insert(w);
            return w;
        }
    }
    return nullptr;
}

// The widgets of `parent` against template `source` and what the initialisation changed.
// Returns the widget that should have the focus: the first enabled, visible tab stop.
QWidget* ExpectWidgets(QWidget* parent, const DialogTemplate& source, const Changes& changes) {
    // Each pixel size is taken from dialog units through this one DialogUnits, which is also used
    // for the dialog's own size.
    const DialogUnits units;
    std::set<QWidget*> taken;
    QWidget* firstTabStop = nullptr;
    // There must be exactly one direct child per template control, so an extra widget fails here
    // even when every control is found.
    EXPECT_EQ(parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
              static_cast<qsizetype>(source.controls.size()));
    for (const ControlTemplate& t : source.controls) {
        SCOPED_TRACE("control " + std::to_string(t.id) + " \"" + t.text + "\"");
        // Template x, y, cx and cy become a pixel rectangle, with cx and cy as its width and
        // height.
        const QRect rect(units.X(t.x), units.Y(t.y), units.X(t.cx), units.Y(t.cy));
        // Id -1 marks a control that has no name and is matched by kind and place. Any other
        // control is looked up by object name, so id 1001 gives "control1001".
        QWidget* w = t.id == -1 ? FindUnnamed(parent, t, rect, taken)
                                : parent->findChild<QWidget*>(QStringLiteral("control%1").arg(t.id),
                                                              Qt::FindDirectChildrenOnly);
        if (w == nullptr) {
            ADD_FAILURE() << "no " << ExpectedKind(t) << " widget";
            continue;
        }
        // With no entry in `changes`, every field stays unset and the template's own values are
        // expected.
        Change change;
        if (auto it = changes.find(t.id); it != changes.end()) {
            change = it->second;
        }
        EXPECT_EQ(KindOf(w), ExpectedKind(t));
        EXPECT_EQ(TextOf(w), change.text.value_or(QString::fromStdString(t.text)));
        // Unless a change overrides them, enabled and visible follow the kDisabled and kHidden
        // style bits. isVisible is only true while the parent is shown, so this runs with the
        // window up.
        const bool enabled = change.enabled.value_or(!Has(t, cs::kDisabled));
        const bool visible = change.visible.value_or(!Has(t, cs::kHidden));
        EXPECT_EQ(w->isEnabled(), enabled);
        EXPECT_EQ(w->isVisible(), visible);
        // For a web link only the position is compared, not the size.
        if (KindOf(w) == "WebLinkWidget") {
            EXPECT_EQ(w->pos(), rect.topLeft());  // the link fits itself to its text
        } else {
            EXPECT_EQ(w->geometry(), rect);
        }
        // A widget takes keyboard focus by tab exactly when its template has kTabStop.
        EXPECT_EQ((w->focusPolicy() & Qt::TabFocus) != 0, Has(t, cs::kTabStop));
        // In template order, the first control that is a tab stop, enabled and visible is the one
        // that should get the focus. It stays null if no control qualifies.
        if (firstTabStop == nullptr && Has(t, cs::kTabStop) && enabled && visible) {
            firstTabStop = w;
        }

        if (auto* b = dynamic_cast<ShadedButtonWidget*>(w)) {
            EXPECT_EQ(b->IsDefault(), Has(t, cs::kDefault));
            // Fails if no model is bound to the shaded button.
            EXPECT_NE(b->Model(), nullptr) << "no shaded button model bound";
        } else if (auto* l = dynamic_cast<WebLinkWidget*>(w)) {
            EXPECT_NE(l->Model(), nullptr) << "no link model bound";
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            EXPECT_EQ(b->isDefault(), Has(t, cs::kDefault));
        } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
            // A check box is expected unchecked unless a change sets `checked`.
            EXPECT_EQ(b->isChecked(), change.checked.value_or(false));
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            EXPECT_EQ(e->echoMode(),
                      Has(t, cs::kPassword) ? QLineEdit::Password : QLineEdit::Normal);
        } else if (auto* v = qobject_cast<QListView*>(w)) {
            // kNoSelect gives NoSelection. Without it the list allows one selected row.
            EXPECT_EQ(v->selectionMode(), Has(t, cs::kNoSelect)
                                              ? QAbstractItemView::NoSelection
                                              : QAbstractItemView::SingleSelection);
        } else if (auto* l = qobject_cast<QLabel*>(w); l && t.resource != 0) {
            // Pictures are shown unscaled.
            const char* type = t.kind == ControlKind::Icon ? rt::kIcon : rt::kBitmap;
            // The image is looked up by resource type and id. When the resource is missing,
            // `image` stays null and the isNull check below fails.
            const std::string* bytes = FindResource(type, t.resource);
            QImage image;
            if (bytes != nullptr) {
                image = QImage::fromData(QByteArray::fromStdString(*bytes));
            }
            EXPECT_FALSE(image.isNull());
            // The pixmap must have the decoded image's own size, which shows it was not scaled.
            EXPECT_EQ(l->pixmap().size(), image.size());
            EXPECT_FALSE(l->hasScaledContents());
        }
        // A label's text fits its rectangle in the label's own font: one that does not is
        // cut off.
        if (auto* l = qobject_cast<QLabel*>(w); l && t.resource == 0 && !l->text().isEmpty()) {
            // contentsRect leaves out the label's frame and margins. Word wrap is passed only when
            // the label wraps, so a label that does not wrap is measured as one line.
            const QRect room = l->contentsRect();
            const QRect needed = l->fontMetrics().boundingRect(
                room, Qt::AlignLeft | Qt::AlignTop | (l->wordWrap() ? Qt::TextWordWrap : 0),
                l->text());
            EXPECT_LE(needed.width(), room.width()) << "too wide: " << l->text().toStdString();
            EXPECT_LE(needed.height(), room.height()) << "too high: " << l->text().toStdString();
        }
    }
    return firstTabStop;
}

// A file-scope recording shell, so the About factory lambda can reach it without capturing
// anything.
test::TestPlatform::RecordingShell shell;

// One parameter of the template tests. `name` names the test, `id` picks the template, `make`
// builds the dialog, and `changes` lists what its initialisation alters.
struct TemplateCase {
    const char* name;
    int id;
    std::function<std::unique_ptr<Dialog>(Toolkit&)> make;
    Changes changes;
};

// Gives a factory for a dialog that is built from the toolkit alone.
template <class D>
std::function<std::unique_ptr<Dialog>(Toolkit&)> Plain() {
    return [](Toolkit& toolkit) { return std::make_unique<D>(toolkit); };
}

// Several cases share a template but set the dialog up differently. For example, NewRestriction
// and RestrictionInformation both use kNewRestrictionDialog.
const std::vector<TemplateCase> kTemplates = {
    {"About",
     res::kAboutDialog,
     [](Toolkit& toolkit) { return std::make_unique<AboutDialog>(toolkit, shell); },
     {}},
    {"Password", res::kPasswordDialog, Plain<PasswordDialog>(), {}},
    {"NewRestriction",
     res::kNewRestrictionDialog,
     Plain<NewRestrictionDialog>(),
     {{res::kIpEdit, {.text = "0.0.0.0", .enabled = false}},
      {res::kUseDefaultIpCheck, {.checked = true}},
      {res::kWholeSiteCheck, {.checked = true}}}},
    {"RestrictionInformation",
     res::kNewRestrictionDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<NewRestrictionDialog>(toolkit);
         // In info mode the fields are filled from these members and the edits are disabled, as
         // the changes below expect.
         dialog->infoMode = true;
         dialog->ipAddress = "127.0.0.1";
         dialog->url = "a.example";
         // The CRLF here is expected in the edit as a single "\n".
         dialog->description = "first line\r\nsecond line";
         return dialog;
     },
     {{res::kIpEdit, {.text = "127.0.0.1", .enabled = false}},
      {res::kUrlEdit, {.text = "a.example", .enabled = false}},
      {res::kDescriptionEdit, {.text = "first line\nsecond line"}},
      {res::kUseDefaultIpCheck, {.enabled = false, .checked = true}},
      // Only the description changes: no site box.
      {res::kWholeSiteCheck, {.visible = false, .checked = true}}}},
    {"BornFrom", res::kBornFromDialog, Plain<BornFromDialog>(), {}},
    {"Source",
     res::kSourceDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<SourceDialog>(toolkit);
         dialog->viewerSelector = 1;
         return dialog;
     },
     {}},
    {"NewPasswordFirstRun", res::kNewPasswordDialog, Plain<NewPasswordDialog>(), {}},
    {"NewPasswordLater",
     res::kNewPasswordDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<NewPasswordDialog>(toolkit);
         // With this flag cleared, only the first-run label changes: it is hidden.
         dialog->showFirstRunText = false;
         return dialog;
     },
     {{res::kFirstRunLabel, {.visible = false}}}},
    {"Options",
     res::kOptionsDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<OptionsDialog>(toolkit);
         // A value of 1 is expected to show as a checked box.
         dialog->requirePassword = 1;
         return dialog;
     },
     {{res::kRequirePasswordCheck, {.checked = true}}}},
    {"Disclaimer", res::kDisclaimerDialog, Plain<DisclaimerDialog>(), {}},
    {"Information",
     res::kInformationDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<InformationDialog>(toolkit);
         dialog->ipAddress = "0.0.0.0";
         dialog->url = "caf\xe9.example";  // Latin-1, not UTF-8
         dialog->description = "first line\r\nsecond line";
         return dialog;
     },
     {{res::kInfoIpLabel, {.text = "0.0.0.0"}},
      {res::kInfoUrlLabel, {.text = QString::fromLatin1("caf\xe9.example")}},
      {res::kInfoDescriptionLabel, {.text = "first line\nsecond line"}}}},
    {"Find",
     res::kFindDialog,
     [](Toolkit& toolkit) {
         auto dialog = std::make_unique<FindDialog>(toolkit);
         // The text entered last is expected to be already in the edit.
         dialog->text = "last text";
         return dialog;
     },
     {{res::kFindEdit, {.text = "last text"}}}},
    // Yes waits for an answer that asks.
    {"CheckSite",
     res::kCheckSiteDialog,
     Plain<CheckSiteDialog>(),
     {{res::kCheckAddButton, {.visible = false}}}},
};

// Lets gtest print a case by its name.
void PrintTo(const TemplateCase& c, std::ostream* out) {
    *out << c.name;
}

class TemplateRenders : public ::testing::TestWithParam<TemplateCase> {};

// All checks run inside onDialogShown, while DoModal has the dialog on screen and its widgets
// exist.
TEST_P(TemplateRenders, WithEveryControlInPlace) {
    const TemplateCase& c = GetParam();
    const DialogTemplate* source = FindDialogTemplate(c.id);
    ASSERT_NE(source, nullptr);
    QtToolkit toolkit;
    std::unique_ptr<Dialog> dialog = c.make(toolkit);
    bool shown = false;
    toolkit.onDialogShown = [&](QDialog* window, int id) {
        shown = true;
        EXPECT_EQ(id, c.id);
        const DialogUnits units;
        // The dialog is of fixed size: its size, minimum and maximum all equal the template's size
        // in pixels.
        const QSize size(units.X(source->cx), units.Y(source->cy));
        EXPECT_EQ(window->windowTitle(), QString::fromStdString(source->caption));
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(window->minimumSize(), size);
        EXPECT_EQ(window->maximumSize(), size);
        QWidget* focus = ExpectWidgets(window, *source, c.changes);
        // The focused widget must be the first enabled, visible tab stop, or null when there is
        // none.
        EXPECT_EQ(window->focusWidget(), focus);
        // Escape must close the dialog with kIdCancel. If the dialog stays open, it is closed by
        // hand so that DoModal returns and the test goes on.
        QTest::keyClick(window, Qt::Key_Escape);
        if (window->isVisible()) {
            ADD_FAILURE() << "Escape left the dialog open";
            window->done(kIdCancel);
        }
    };
    test::Watchdog watchdog;
    // The return value is kIdCancel whether Escape or the fallback done() closed the dialog.
    EXPECT_EQ(dialog->DoModal(), kIdCancel);
    EXPECT_TRUE(shown);
}

// A window of fixed size names its title-bar buttons itself: left to its defaults, a window
// system adds the maximise button of a resizable window.
void ExpectFixedSizeButtons(QWidget* window, bool minimise) {
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "default title-bar buttons";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    // The minimise button is expected only when `minimise` is true. The dialogs pass false.
    EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), minimise);
}

TEST_P(TemplateRenders, AsAFixedSizeWindowWithoutMaximiseButton) {
    const TemplateCase& c = GetParam();
    QtToolkit toolkit;
    std::unique_ptr<Dialog> dialog = c.make(toolkit);
    bool shown = false;
    toolkit.onDialogShown = [&](QDialog* window, int) {
        shown = true;
        EXPECT_EQ(window->windowType(), Qt::Dialog);
        ExpectFixedSizeButtons(window, false);
        // The dialog is closed as soon as it is shown. Its return value is not checked in this
        // test.
        window->done(kIdCancel);
    };
    test::Watchdog watchdog;
    dialog->DoModal();
    EXPECT_TRUE(shown);
}

// Each test is named after its case's `name`, so the names must be unique and usable as gtest
// names.
INSTANTIATE_TEST_SUITE_P(Qt, TemplateRenders, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<TemplateCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(QtMainWindow, FormMenuAndShortcutsFollowTheirTables) {
    // The sandbox holds a single line, which the list must show once start-up is done.
    test::Sandbox sandbox("0.0.0.0 a.example\n");
    test::QtProgram program(sandbox.platform);
    // Start-up is expected to take the first-run path, with this password given as the answer.
    test::ExpectFirstRun(program.user, QStringLiteral("secret1"));
    test::Watchdog watchdog;
    ASSERT_TRUE(program.Start());
    // Start-up must report no errors to the user.
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    QMainWindow* window = program.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quorvex - Quorvex"));
    EXPECT_FALSE(window->windowIcon().isNull());

    // The form: template 101 at its size, with the state start-up left it in.
    QWidget* form = program.Form();
    ASSERT_NE(form, nullptr);
    const DialogTemplate* source = FindDialogTemplate(res::kMainForm);
    ASSERT_NE(source, nullptr);
    const DialogUnits units;
    EXPECT_EQ(window->centralWidget(), form);
    EXPECT_EQ(form->size(), QSize(units.X(source->cx), units.Y(source->cy)));
    // The frame fits the form under the menu bar: its least size. It may grow and be
    // maximised (the list takes the room: QtWindowSizeTest).
    EXPECT_EQ(form->pos(), QPoint(0, window->menuBar()->height()));
    EXPECT_EQ(window->size(), QSize(form->width(), form->y() + form->height()));
    // The start-up size is also the least size. A maximum above it in both directions lets the
    // window grow.
    EXPECT_EQ(window->minimumSize(), window->size());
    EXPECT_GT(window->maximumSize().width(), window->width());
    EXPECT_GT(window->maximumSize().height(), window->height());
    EXPECT_EQ(window->windowType(), Qt::Window);
    const Qt::WindowFlags flags = window->windowFlags();
    // Unlike the dialogs, the main window asks for all six title-bar flags, the maximise button
    // among them.
    for (Qt::WindowType button :
         {Qt::CustomizeWindowHint, Qt::WindowTitleHint, Qt::WindowSystemMenuHint,
          Qt::WindowCloseButtonHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint}) {
        EXPECT_TRUE(flags.testFlag(button)) << "title-bar flag 0x" << std::hex << button;
    }
    // Right after start-up, Save is disabled and the two status labels show that the files are
    // open.
    ExpectWidgets(form, *source,
                  {{res::kSaveButton, {.enabled = false}},
                   {res::kStatus1, {.text = "Input File Is Open"}},
                   {res::kStatus2, {.text = "Output File Is Open"}}});
    EXPECT_EQ(program.ListRows(), QStringList{"0.0.0.0 a.example"});

    // The menu: its popups, items and separators in order, each item with its command.
    const QList<QAction*> popups = window->menuBar()->actions();
    // The menu bar's top-level actions must match the MainMenu popups one for one and in order.
    ASSERT_EQ(popups.size(), static_cast<qsizetype>(MainMenu().popups.size()));
    for (size_t p = 0; p < MainMenu().popups.size(); ++p) {
        const MenuPopup& popup = MainMenu().popups[p];
        SCOPED_TRACE(popup.text);
        QAction* title = popups[static_cast<qsizetype>(p)];
        EXPECT_EQ(title->text(), QString::fromStdString(popup.text));
        ASSERT_NE(title->menu(), nullptr);
        const QList<QAction*> items = title->menu()->actions();
        ASSERT_EQ(items.size(), static_cast<qsizetype>(popup.items.size()));
        for (size_t i = 0; i < popup.items.size(); ++i) {
            const MenuItem& item = popup.items[i];
            QAction* action = items[static_cast<qsizetype>(i)];
            // An item with empty text in the table stands for a separator.
            if (item.text.empty()) {
                EXPECT_TRUE(action->isSeparator()) << "item " << i;
                continue;
            }
            // The shortcut after a tab is shown by the menu from the action's own shortcut.
            const std::string shown = item.text.substr(0, item.text.find('\t'));
            EXPECT_EQ(action->text(), QString::fromStdString(shown));
            // Each action is named "command<id>". The shortcut check below relies on this to find
            // Find's action, "command32776".
            EXPECT_EQ(action->objectName(), QStringLiteral("command%1").arg(item.command));
        }
    }

    // Of the shortcut table only Find (Ctrl+F, on its menu item) and Find Again (F3) reach a
    // command here, so only they are registered; the other keys are the mnemonics of the
    // form's buttons.
    std::map<QString, QString> actionKeys;
    // Every QAction under the window is searched, menu items included. emplace fails on a key that
    // is already held, which catches a key bound to two actions.
    for (QAction* action : window->findChildren<QAction*>()) {
        for (const QKeySequence& key : action->shortcuts()) {
            EXPECT_TRUE(actionKeys.emplace(key.toString(), action->objectName()).second)
                << key.toString().toStdString() << " twice";
        }
    }
    EXPECT_EQ(actionKeys,
              (std::map<QString, QString>{{"Ctrl+F", "command32776"}, {"F3", "command32777"}}));
    std::set<QString> keys;
    // Keys made through QShortcut objects are collected apart from the actions' keys, and only the
    // four Alt mnemonics are expected among them.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>()) {
        for (const QKeySequence& key : shortcut->keys()) {
            keys.insert(key.toString());
        }
    }
    EXPECT_EQ(keys, (std::set<QString>{"Alt+A", "Alt+R", "Alt+S", "Alt+V"}));
}

}  // namespace
}  // namespace qv

#include "framework/qt/QtToolkit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <map>
#include <utility>
#include <vector>

#include "framework/Dialog.h"
#include "framework/FormView.h"
#include "framework/Resources.h"
#include "framework/WindowLayout.h"
#include "framework/qt/ControlWidgets.h"
#include "framework/qt/CrispEdgeStyle.h"
#include "framework/qt/QtText.h"
#include "framework/qt/VectorState.h"
#include "res/Resource.h"
#include "res/StringTable.h"

namespace qv {
namespace {

QIcon AppIcon() {
    const std::string* bytes = FindResource("ICON", res::kMainFrame);
    QPixmap pixmap;
    if (bytes != nullptr) {
        pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes->data()),
                            static_cast<uint>(bytes->size()), "ICO");
    }
    return QIcon(pixmap);
}

// The key of a shortcut table entry (a Windows virtual-key code); empty for keys the table
// does not use.
QKeySequence KeyOf(const Accelerator& a) {
    const unsigned vk = a.virtualKey;
    int key = 0;
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) {
        key = static_cast<int>(vk);  // Qt::Key_A.. and Qt::Key_0.. are the ASCII codes
    } else if (vk >= 0x70 && vk <= 0x87) {
        key = Qt::Key_F1 + static_cast<int>(vk - 0x70);
    } else if (vk == 0x08) {
        key = Qt::Key_Backspace;
    } else if (vk == 0x2D) {
        key = Qt::Key_Insert;
    } else if (vk == 0x2E) {
        key = Qt::Key_Delete;
    } else {
        return {};
    }
    Qt::KeyboardModifiers modifiers;
    if ((a.modifiers & km::kCtrl) != 0) {
        modifiers |= Qt::ControlModifier;
    }
    if ((a.modifiers & km::kShift) != 0) {
        modifiers |= Qt::ShiftModifier;
    }
    if ((a.modifiers & km::kAlt) != 0) {
        modifiers |= Qt::AltModifier;
    }
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

// A modal dialog whose keys and close box go to the framework's dialog.
class TemplateDialog : public QDialog {
public:
    TemplateDialog(Dialog& dialog, QWidget* parent) : QDialog(parent), dialog(dialog) {}

    // Ends the Qt dialog once the framework's dialog has ended.
    void Follow() {
        if (!dialog.IsOpen() && isVisible()) {
            done(dialog.Result());
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                dialog.PressEnter();
                Follow();
                return;
            case Qt::Key_Escape:
                dialog.PressEscape();
                Follow();
                return;
            default:
                QDialog::keyPressEvent(event);
        }
    }
    void closeEvent(QCloseEvent* event) override {
        if (dialog.IsOpen()) {
            event->ignore();
            dialog.CloseBox();
            Follow();
        } else {
            QDialog::closeEvent(event);
        }
    }
    void reject() override {
        if (dialog.IsOpen()) {
            dialog.PressEscape();
            Follow();
        } else {
            QDialog::reject();
        }
    }

private:
    Dialog& dialog;
};

// The main frame: closing it ends the message loop, once the view agrees.
class MainFrame : public QMainWindow {
public:
    explicit MainFrame(std::function<bool()> mayClose) : mayClose(std::move(mayClose)) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        if (mayClose()) {
            QMainWindow::closeEvent(event);
        } else {
            event->ignore();
        }
    }

private:
    std::function<bool()> mayClose;
};

// The main window's client area: the form's anchored controls follow its size.
class FormWidget : public QWidget {
public:
    explicit FormWidget(QWidget* parent) : QWidget(parent) {}
    ControlWidgets* controls = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (controls != nullptr) {
            controls->FollowSize(width(), height());
        }
    }
};

// The title-bar buttons of a main window that may grow: those of any resizable window.
Qt::WindowFlags GrowingWindowFlags() {
    return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
}

// The title-bar buttons of a window of fixed size, named one by one: left to its defaults,
// a window system gives a top-level window the maximise button of a resizable one. Every
// dialog is laid out at one size; only a form with anchored controls grows.
Qt::WindowFlags FixedSizeWindowFlags(Qt::WindowType type) {
    Qt::WindowFlags flags = type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (type == Qt::Window) {
        flags |= Qt::WindowMinimizeButtonHint;  // a dialog goes down with its owner
    }
    return flags;
}

DialogUnits UnitsFor(const DialogTemplate&) {
    // "MS Sans Serif" is not found on Linux: the fixed base units keep layouts the same
    // everywhere.
    return DialogUnits{};
}

}  // namespace

QtToolkit::QtToolkit() {
    // The templates are laid out for an 8-point "MS Sans Serif" (base units 6 x 13). Linux
    // has no such font; a 10-pixel Arial-like face fills the same boxes.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(10);
    QApplication::setFont(font);
    // Frames and scroll bar tracks that keep their edges at fractional scale factors.
    if (dynamic_cast<CrispEdgeStyle*>(QApplication::style()) == nullptr) {
        QApplication::setStyle(new CrispEdgeStyle);
    }
    VectorStateFilter::Install();
    ClearUpperVectorState();
}

QtToolkit::~QtToolkit() {
    delete mainWindow.data();
}

QMainWindow* QtToolkit::MainWindow() const {
    return mainWindow.data();
}

uintptr_t QtToolkit::MainWindowHandle() const {
    if (!mainWindow) {
        return 0;
    }
    // Any non-zero value marks a live window; some platforms give no native id.
    auto id = static_cast<uintptr_t>(mainWindow->winId());
    return id != 0 ? id : 1;
}

namespace {

// The dialog in front, or the main window: the owner of a box or a file dialog.
QWidget* FrontWindow(QWidget* mainWindow) {
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr && mainWindow != nullptr && mainWindow->isVisible()) {
        owner = mainWindow;
    }
    return owner;
}

}  // namespace

std::optional<std::string> QtToolkit::AskFileName(const std::string& caption, bool save) {
    QFileDialog dialog(FrontWindow(mainWindow.data()), ToQt(caption));
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (onFileDialogShown) {
        QTimer::singleShot(0, &dialog, [this, &dialog] { onFileDialogShown(&dialog); });
    }
    const int answer = dialog.exec();
    ClearUpperVectorState();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return FromQt(dialog.selectedFiles().constFirst());
}

std::optional<std::string> QtToolkit::AskOpenFileName(const std::string& caption) {
    return AskFileName(caption, false);
}

std::optional<std::string> QtToolkit::AskSaveFileName(const std::string& caption) {
    return AskFileName(caption, true);
}

int QtToolkit::MessageBox(const std::string& text, const std::string& caption, unsigned style) {
    // Over the dialog in front, if one is open, as the dialogs themselves are.
    QWidget* owner = QApplication::activeModalWidget();
    if (owner == nullptr && mainWindow && mainWindow->isVisible()) {
        owner = mainWindow.data();
    }
    QMessageBox box(owner);
    box.setWindowTitle(ToQt(caption.empty() ? LoadString(kIdsAppTitle) : caption));
    box.setText(ToQt(text));
    switch (style & kMbIconMask) {
        case kMbIconStop:
            box.setIcon(QMessageBox::Critical);
            break;
        case kMbIconQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case kMbIconExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case kMbIconInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
    }
    const unsigned buttons = style & kMbButtonMask;
    if (buttons == kMbYesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton((style & kMbDefButton2) != 0 ? QMessageBox::No : QMessageBox::Yes);
    } else if (buttons == kMbYesNoCancel) {
        // Escape and the close box answer Cancel.
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (onMessageBoxShown) {
        QTimer::singleShot(0, &box, [this, &box, text] { onMessageBoxShown(&box, text); });
    }
    int answer = box.exec();
    ClearUpperVectorState();
    if (buttons == kMbYesNo) {
        return answer == QMessageBox::Yes ? kIdYes : kIdNo;
    }
    if (buttons == kMbYesNoCancel) {
        switch (answer) {
            case QMessageBox::Yes:
                return kIdYes;
            case QMessageBox::No:
                return kIdNo;
            default:
                return kIdCancel;
        }
    }
    return kIdOk;
}

int QtToolkit::RunModal(Dialog& dialog) {
    const DialogTemplate* source = FindDialogTemplate(dialog.TemplateId());
    if (source == nullptr) {
        return kIdCancel;
    }
    QWidget* owner = nullptr;
    if (mainWindow && mainWindow->isVisible()) {
        owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                  : mainWindow.data();
    }
    TemplateDialog window(dialog, owner);
    window.setWindowTitle(ToQt(source->caption));
    window.setWindowFlags(FixedSizeWindowFlags(Qt::Dialog));
    DialogUnits units = UnitsFor(*source);
    window.setFixedSize(units.X(source->cx), units.Y(source->cy));

    dialog.CreateControls();
    ControlWidgets widgets(dialog.Controls(), &window, units,
                           {[&](int id) {
                                dialog.Click(id);
                                window.Follow();
                            },
                            [&](int, int) {}});
    dialog.Initialise();
    if (!dialog.IsOpen()) {
        return dialog.Result();
    }
    int focus = dialog.Controls().Focus();
    if (QWidget* w = widgets.Widget(focus)) {
        w->setFocus(Qt::OtherFocusReason);
        // As a Windows dialog does: the text of the edit that has the focus is selected, so
        // what is typed replaces a text the dialog offers (the Find dialog's last text).
        if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            edit->selectAll();
        }
    }
    // The dialog's own work once it is up; a test's script comes after it, so a dialog that
    // waits for work (a progress dialog) has its loop running when the script acts.
    QTimer::singleShot(0, &window, [&dialog, &window] {
        dialog.Shown();
        window.Follow();
    });
    if (onDialogShown) {
        int id = dialog.TemplateId();
        QTimer::singleShot(0, &window, [this, &window, id] { onDialogShown(&window, id); });
    }
    window.exec();
    ClearUpperVectorState();
    if (dialog.IsOpen()) {
        dialog.EndDialog(kIdCancel);
    }
    return dialog.Result();
}

bool QtToolkit::WaitUntil(const std::function<bool()>& done, int limitMilliseconds) {
    if (done()) {
        return true;
    }
    // A loop of its own, so windows paint and take input; the work's end is seen by looking
    // often, as the other thread has no way into this loop.
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer look;
    look.setInterval(10);
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() >= limitMilliseconds || quitRequested) {
            loop.quit();
        }
    });
    look.start();
    loop.exec();
    ClearUpperVectorState();
    return done();
}

void QtToolkit::CreateMainWindow(FormView& view, const std::string& caption) {
    // The program closing its window (the Exit command, once the view agreed, or the end of
    // the run) asks nothing; the close box asks the view.
    auto* frame = new MainFrame([this, &view] { return closingByProgram || view.CanClose(); });
    mainWindow = frame;
    const DialogTemplate& source = view.Controls().Template();
    const bool grows = CanGrow(source);
    frame->setWindowFlags(grows ? GrowingWindowFlags() : FixedSizeWindowFlags(Qt::Window));
    frame->setWindowTitle(ToQt(caption));
    frame->setWindowIcon(AppIcon());
    frame->setAttribute(Qt::WA_QuitOnClose, true);

    std::map<int, QAction*> actions;  // by command
    auto connectCommand = [&view, frame](QAction* action, int command) {
        action->setObjectName(QStringLiteral("command%1").arg(command));
        QObject::connect(action, &QAction::triggered, frame, [&view, command] {
            ClearUpperVectorState();
            view.Click(command);
        });
    };
    for (const MenuPopup& popup : MainMenu().popups) {
        QMenu* menu = frame->menuBar()->addMenu(ToQt(popup.text));
        for (const MenuItem& item : popup.items) {
            if (item.text.empty()) {
                menu->addSeparator();
                continue;
            }
            // The shortcut after the tab is shown by Qt from the action's own shortcut.
            QAction* action = menu->addAction(ToQt(item.text.substr(0, item.text.find('\t'))));
            connectCommand(action, item.command);
            actions[item.command] = action;
        }
    }
    // The shortcuts of commands the view acts on; the rest of the table (New, Open and Save
    // with no document to work on, the editing keys with no handler) is not offered. A key
    // of a command on the menu belongs to its item, so the menu shows it.
    for (const Accelerator& a : MainAccelerators()) {
        QKeySequence key = KeyOf(a);
        if (!view.HasCommand(a.command) || key.isEmpty()) {
            continue;
        }
        QAction*& action = actions[a.command];
        if (action == nullptr) {
            action = new QAction(frame);
            frame->addAction(action);
            connectCommand(action, a.command);
        }
        QList<QKeySequence> keys = action->shortcuts();
        keys.append(key);
        action->setShortcuts(keys);
    }

    auto* form = new FormWidget(frame);
    form->setObjectName(QStringLiteral("form"));
    DialogUnits units = UnitsFor(source);
    mainControls = new ControlWidgets(view.Controls(), form, units,
                                      {[&view](int id) { view.Click(id); },
                                       [&view](int id, int row) { view.DoubleClick(id, row); }});
    frame->setCentralWidget(form);
    if (grows) {
        // The template's size is the least: the form, and the frame around it, start there.
        form->setMinimumSize(units.X(source.cx), units.Y(source.cy));
        form->resize(form->minimumSize());
        form->controls = mainControls;
        frame->adjustSize();
        frame->setMinimumSize(frame->sizeHint());
        frame->resize(frame->sizeHint());
    } else {
        form->setFixedSize(units.X(source.cx), units.Y(source.cy));
        frame->adjustSize();
        frame->setFixedSize(frame->sizeHint());
    }
}

std::optional<WindowPlacement> QtToolkit::MainWindowPlacement() const {
    if (!mainWindow) {
        return std::nullopt;
    }
    // The normal place under a maximised window; a window's own geometry, without the frame
    // the window system draws around it.
    const bool maximised = (mainWindow->windowState() & Qt::WindowMaximized) != 0;
    QRect normal = maximised ? mainWindow->normalGeometry() : mainWindow->geometry();
    if (normal.isEmpty()) {
        normal = mainWindow->geometry();
    }
    return WindowPlacement{normal.x(), normal.y(), normal.width(), normal.height(), maximised};
}

void QtToolkit::PlaceMainWindow(const WindowPlacement& wanted) {
    if (!mainWindow) {
        return;
    }
    std::vector<PixelRect> areas;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) {
        const QRect a = primary->availableGeometry();
        areas.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) {
            const QRect a = screen->availableGeometry();
            areas.push_back({a.x(), a.y(), a.width(), a.height()});
        }
    }
    const QSize least = mainWindow->minimumSize();
    const WindowPlacement p = FitOnScreens(wanted, areas, least.width(), least.height());
    if (mainWindow->minimumSize() == mainWindow->maximumSize()) {
        mainWindow->move(p.left, p.top);  // a window of fixed size only moves
        return;
    }
    mainWindow->setGeometry(p.left, p.top, p.width, p.height);
    showMaximised = p.maximized;
}

void QtToolkit::SetMainCaption(const std::string& caption) {
    if (mainWindow) {
        mainWindow->setWindowTitle(ToQt(caption));
    }
}

void QtToolkit::ShowMainWindow() {
    if (mainWindow) {
        if (showMaximised) {
            mainWindow->showMaximized();
        } else {
            mainWindow->show();
        }
        mainWindow->repaint();
        if (onMainWindowShown) {
            onMainWindowShown();
        }
    }
}

int QtToolkit::RunMessageLoop() {
    if (quitRequested) {
        return quitCode;  // asked to end before the loop began
    }
    if (!mainWindow || !mainWindow->isVisible()) {
        return 0;
    }
    const int code = QApplication::exec();
    ClearUpperVectorState();
    return code;
}

void QtToolkit::PostQuit(int exitCode) {
    quitRequested = true;
    quitCode = exitCode;
    QCoreApplication::exit(exitCode);
}

void QtToolkit::CloseMainWindow() {
    if (mainWindow) {
        closingByProgram = true;
        mainWindow->close();
        closingByProgram = false;
    }
}

void QtToolkit::DestroyMainWindow() {
    delete mainWindow.data();
    mainControls = nullptr;
}

void QtToolkit::BringToFront() {
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr) {
        front = mainWindow.data();
    }
    if (front == nullptr) {
        return;
    }
    // The windows from the main window to the one in front: a dialog comes back only with
    // the windows it belongs to (window managers minimise it with its owner), and each one
    // goes above the one before.
    std::vector<QWidget*> windows;
    for (QWidget* w = front; w != nullptr;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        windows.insert(windows.begin(), w);
    }
    if (mainWindow && windows.front() != mainWindow.data()) {
        windows.insert(windows.begin(), mainWindow.data());
    }
    for (QWidget* w : windows) {
        if (w->isMinimized()) {
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
            w->show();
        }
        w->raise();
    }
    front->activateWindow();
}

}  // namespace qv

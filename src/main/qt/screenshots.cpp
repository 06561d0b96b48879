// Makes the screenshots in docs/screenshots from the program itself: the main window on a
// small sample, each dialog, a message box and the window maximised, on the offscreen
// platform.
//
//     quorvex-screenshots OUTPUT_DIRECTORY
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/CQuorvexApp.h"
#include "app/ScreenshotSamples.h"
#include "domain/PasswordHash.h"
#include "framework/qt/QtToolkit.h"
#include "hosts/CHostsFile.h"
#include "platform/Platform.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"
#include "ui/ProgressDialog.h"

namespace {

// Maps each dialog's resource id to the file name of its picture. At exit the count of distinct
// ids shown must equal the count of entries here, so a dialog listed here but never opened fails
// the run.
const std::map<int, const char*> kNames = {
    {qv::res::kDisclaimerDialog, "disclaimer"},
    {qv::res::kNewRestrictionDialog, "new-restriction"},
    {qv::res::kInformationDialog, "information"},
    {qv::res::kBornFromDialog, "born-from"},
    {qv::res::kSourceDialog, "source-viewer"},
    {qv::res::kAboutDialog, "about"},
    {qv::res::kPasswordDialog, "password"},
    {qv::res::kOptionsDialog, "options"},
    {qv::res::kNewPasswordDialog, "new-password"},
    {qv::res::kFindDialog, "find"},
    {qv::res::kCheckSiteDialog, "check-site"},
    {qv::res::kImportBlocklistDialog, "import-blocklist"},
    {qv::res::kProgressDialog, "progress"},
};

// Longer than the information dialog's box: it wraps, and scrolls for the rest.
constexpr const char* kLongDescription =
    "Pop-up windows on every page of the sites that carry them: each one covers the text and "
    "asks for a click before the page can be read.~~Blocked since the spring, when they began "
    "to open new browser windows on their own and to play sound.~~Checked again in the "
    "autumn: still there.~~Keep this restriction until the sites stop using them; the other "
    "pages of the same sites load well without them.~~Notes:~~- seen on news sites~~- seen on "
    "recipe sites~~- seen on weather sites";

// Binary and truncating: the file holds exactly these bytes, newlines included, and replaces any
// earlier content.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The usage check comes after QApplication is built; with no output directory the program ends
    // with 2.
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvex-screenshots OUTPUT_DIRECTORY\n");
        return 2;
    }
    QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    // The program's paths are mapped under a temporary directory that is removed when main
    // returns, so the samples are written there.
    QTemporaryDir root;
    auto platform = qv::CreatePlatform(qv::PathMap::ForRoot(root.path().toStdString()));
    platform->Passwords().SetIterationsForTests(1000);  // a sample password, quickly
    QDir(root.path()).mkpath(QStringLiteral("etc"));
    Write(platform->Files().MapPath(qv::kHostsPath),
          "127.0.0.1 localhost\n0.0.0.0 ads.example.com\n0.0.0.0 tracker.example.net\n"
          "0.0.0.0 www.popups.example\n0.0.0.0 telemetry.example.org\n");
    // The stored password hash is that of "sample", and the long description is stored in the
    // section named after one of the sample sites.
    Write(platform->Files().MapPath(qv::settings::kPlainPath),
          "[Main]\nInstalled=1\nReqPass=0\nSet=1\nPassword=" +
              *qv::HashPassword(platform->Passwords(), "sample") +
              "\n[www.popups.example]\nDesc=" + std::string(kLongDescription) + "\n");

    qv::QtToolkit toolkit;
    int failures = 0;
    // Grabs the widget as it is drawn now and counts a failure when the PNG cannot be written. The
    // path is printed either way.
    auto save = [&](QWidget* widget, const QString& name) {
        QString file = out.filePath(name + QStringLiteral(".png"));
        if (!widget->grab().save(file)) {
            ++failures;
        }
        std::printf("%s\n", file.toLocal8Bit().constData());
    };
    // Counts how often each dialog id opened. Only the first opening of an id is saved, so later
    // openings never overwrite its picture.
    std::map<int, int> shown;
    toolkit.onDialogShown = [&](QDialog* dialog, int id) {
        // The path is typed before the picture is taken, so the saved dialog shows a filled
        // source.
        if (id == qv::res::kImportBlocklistDialog) {
            // A source as a user would type it.
            if (auto* edit = dialog->findChild<QLineEdit*>()) {
                edit->setText(QStringLiteral("/home/me/Downloads/hosts-blocklist.txt"));
            }
        }
        if (shown[id]++ == 0) {
            // An id missing from kNames is saved as "dialog", and each such id overwrites the
            // last.
            save(dialog, QString::fromLatin1(kNames.count(id) ? kNames.at(id) : "dialog"));
        }
        // In Check a Site each sample name is typed and checked in the open dialog, and each
        // answer is saved under its own picture name. If either control is not found by its object
        // name, the unchanged dialog is saved for every sample.
        if (id == qv::res::kCheckSiteDialog) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("control1036"));
            auto* check = dialog->findChild<QPushButton*>(QStringLiteral("control1037"));
            for (const auto& [name, picture] : qv::samples::kChecks) {
                if (edit != nullptr && check != nullptr) {
                    // As typed; the click returns with the answer shown.
                    edit->setText(QString::fromLatin1(name));
                    // setText does not emit textEdited, so it is emitted by hand, as typing would
                    // emit it.
                    emit edit->textEdited(edit->text());
                    check->click();
                }
                save(dialog, QString::fromLatin1(picture));
            }
        }
        dialog->reject();  // Escape
    };
    bool messageSaved = false;
    // Only the first message box is saved, and each one is closed so the click that opened it can
    // return.
    toolkit.onMessageBoxShown = [&](QWidget* box, const std::string&) {
        if (!messageSaved) {
            messageSaved = true;
            save(box, QStringLiteral("message-box"));
        }
        box->close();
    };

    bool registry = false;
    qv::InProcessInstanceGuard guard(registry);
    qv::samples::SamplePlatform sample(*platform);
    qv::CQuorvexApp app(toolkit, sample, guard);
    // If start-up fails, the run ends with 1 before any window picture is taken.
    if (!app.InitInstance()) {
        return 1;
    }
    qv::CQuorvexView& view = *app.View();
    // Pending events are handled so that the window is laid out and painted before it is grabbed.
    QApplication::processEvents();
    save(toolkit.MainWindow(), QStringLiteral("main-window"));

    // Each click opens a dialog that the hook saves and rejects, so the clicks run one after
    // another in this order.
    view.Click(qv::res::kAddButton);
    view.DoubleClick(qv::res::kRestrictionList, 3);
    view.Click(qv::res::kCmdBornFrom);
    view.Click(qv::res::kCmdInformation);
    view.Click(qv::res::kCmdAppAbout);
    view.Click(qv::res::kCmdOptions);  // locked: the password prompt
    // The first Options click, made while locked, showed the password prompt; after Unlock the
    // second click opens Options itself.
    view.passwords.Unlock();
    view.Click(qv::res::kCmdOptions);
    view.Click(qv::res::kCmdResetPassword);
    view.Click(qv::res::kCmdFind);
    view.Click(qv::res::kCmdCheckSite);
    view.Click(qv::res::kCmdImportBlocklist);
    qv::samples::ShowSampleProgress(toolkit);
    // With no line selected, Remove shows the message box that is saved.
    view.restrictionList.Select(-1);
    view.Click(qv::res::kRemoveButton);  // "You must select a line from the list."

    // The window maximised: the list takes the room.
    view.restrictionList.Select(2);
    toolkit.MainWindow()->showMaximized();
    // The maximised layout is applied before the second grab.
    QApplication::processEvents();
    save(toolkit.MainWindow(), QStringLiteral("maximised"));

    toolkit.CloseMainWindow();
    toolkit.DestroyMainWindow();
    // Succeeds only when every picture was written, as many distinct dialogs were shown as kNames
    // lists, and a message box was saved.
    return failures == 0 && shown.size() == kNames.size() && messageSaved ? 0 : 1;
}

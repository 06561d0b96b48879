// Import Blocklist and Export Restrictions through the real Qt main window: the menu items,
// the import dialog's widgets, the platform's file dialogs (picked through Browse and for the
// export), the messages, and the files written.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <string>

#include "QtProgram.h"
#include "domain/HostsDocument.h"
#include "framework/qt/ShadedButtonWidget.h"
#include "res/Resource.h"
#include "support/TestWebServer.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::Click;
using test::ControlWidget;
using test::QtProgram;
using test::QtUser;
using test::Sandbox;

// Menu actions are found by object name, "command" followed by the id, so an id of 5 looks for
// "command5"; a missing action gives null.
QAction* Command(QtProgram& program, int id) {
    return program.Window()->findChild<QAction*>(QStringLiteral("command%1").arg(id));
}

// Picks `path` in the file dialog the toolkit shows next, as a user typing it would.
void PickInFileDialog(QtProgram& program, const std::string& path, int& shown) {
    // The path is captured by value because this function returns before the dialog opens; the
    // count is by reference so the test can check exactly one dialog was shown.
    program.toolkit.onFileDialogShown = [path, &shown](QWidget* widget) {
        ++shown;
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(QString::fromStdString(path));
        // Called through QDialog's public slot, the virtual accept still runs the file dialog's
        // own version.
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog::accept, as OK does
    };
}

TEST(QtBlocklist, ImportThroughBrowseThenSave) {
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
    // The program's Windows-style path is turned into a real file in the sandbox, so the test can
    // write the blocklist where the dialog will pick it.
    const std::string source = box.Real("C:\\WINDOWS\\system32\\drivers\\etc\\blocklist.txt");
    // One plain hosts line, one line in the filter form, one bare name already in the list, and a
    // comment, all with CRLF endings.
    test::WriteBytes(source, "# list\r\n0.0.0.0 one.example\r\n||two.example^\r\nads.example\r\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("import-1"));
    int fileDialogs = 0;
    PickInFileDialog(program, source, fileDialogs);
    program.user.Expect(res::kImportBlocklistDialog, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import Blocklist"));
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kImportSourceEdit);
        auto* browse = ControlWidget<QPushButton>(&dialog, res::kImportBrowseButton);
        ASSERT_TRUE(edit && browse);
        EXPECT_EQ(browse->text(), QStringLiteral("&Browse..."));
        // The edit holds the focus from the start, so the Return pressed later goes to it.
        EXPECT_EQ(dialog.focusWidget(), edit);
        Click(browse);
        EXPECT_EQ(fileDialogs, 1);
        EXPECT_EQ(edit->text(), QString::fromStdString(source));
        // Return in the edit ends the dialog with the picked path, and the import begins.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // With the whole-site box on at first, each name brings its www. and m. forms; the
    // listed name's other forms are new.
    program.user.ExpectMessage(text::ImportedMessage(source, 8, 0, 0),
                               QtUser::Press(QMessageBox::Ok));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        QAction* import = Command(program, res::kCmdImportBlocklist);
        ASSERT_NE(import, nullptr);
        EXPECT_EQ(import->text(), QStringLiteral("&Import Blocklist\u2026"));
        import->trigger();
        EXPECT_EQ(
            program.ListRows(),
            (QStringList{"127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 one.example",
                         "0.0.0.0 www.one.example", "0.0.0.0 m.one.example", "0.0.0.0 two.example",
                         "0.0.0.0 www.two.example", "0.0.0.0 m.two.example",
                         "0.0.0.0 www.ads.example", "0.0.0.0 m.ads.example"}));
        auto* save = ControlWidget<ShadedButtonWidget>(program.Form(), res::kSaveButton);
        ASSERT_NE(save, nullptr);
        EXPECT_TRUE(save->isEnabled());
        // Nothing reached the hosts file before the save.
        EXPECT_EQ(box.Read(kHostsPath).find("one.example"), std::string::npos);
        Click(save);
        // After the save nothing is pending, so Save turns off and the close below brings no save
        // question.
        EXPECT_FALSE(save->isEnabled());
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_NE(box.Read(kHostsPath).find("0.0.0.0 one.example\n0.0.0.0 www.one.example\n"),
              std::string::npos);
}

TEST(QtBlocklist, ExportWritesThePickedFile) {
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
    const std::string target = box.Real("C:\\WINDOWS\\system32\\drivers\\etc\\exported.txt");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("export-1"));
    int fileDialogs = 0;
    PickInFileDialog(program, target, fileDialogs);
    // 2 is the number of lines in the seeded list, both of which are exported.
    program.user.ExpectMessage(text::ExportedMessage(target, 2), QtUser::Press(QMessageBox::Ok));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        // The action needs a name other than export, which is a C++ keyword.
        QAction* exportAction = Command(program, res::kCmdExportRestrictions);
        ASSERT_NE(exportAction, nullptr);
        EXPECT_EQ(exportAction->text(), QStringLiteral("&Export Restrictions\u2026"));
        exportAction->trigger();
        EXPECT_EQ(fileDialogs, 1);
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    // The exported file holds the list's lines byte for byte as seeded.
    EXPECT_EQ(test::ReadBytes(target), "127.0.0.1 localhost\n0.0.0.0 ads.example\n");
}

// The import dialog with `address` typed in and Enter pressed.
void TypeAddress(QtProgram& program, const std::string& address) {
    // The address is captured by value because the dialog opens after this function has returned.
    program.user.Expect(res::kImportBlocklistDialog, [address](QDialog& dialog) {
        auto* edit = ControlWidget<QLineEdit>(&dialog, res::kImportSourceEdit);
        ASSERT_NE(edit, nullptr);
        test::TypeKeys(edit, QString::fromStdString(address));
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

TEST(QtBlocklist, ImportFromTheWebShowsItsProgressThenSave) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    // The shared server's failure text explains why it is not running.
    ASSERT_TRUE(server.Running()) << server.failure;
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("web-1"));
    const std::string address = server.Https("/redirect/1");
    TypeAddress(program, address);
    QString progressText;
    bool hadBar = false;
    // The progress dialog closes by itself; the callback only records what it shows, and hadBar is
    // set before the assertion so it is kept even if the label or button is missing.
    program.user.ExpectSelfClosing(res::kProgressDialog, [&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Importing"));
        auto* bar = ControlWidget<QProgressBar>(&dialog, res::kProgressBar);
        auto* label = ControlWidget<QLabel>(&dialog, res::kProgressText);
        auto* cancel = ControlWidget<QPushButton>(&dialog, res::kIdCancel);
        hadBar = bar != nullptr && bar->isVisible();
        ASSERT_TRUE(label && cancel);
        progressText = label->text();
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
    });
    // With the whole-site box on at first, each name brings its www. and m. forms.
    program.user.ExpectMessage(text::ImportedMessage(address, 9, 0, 1),
                               QtUser::Press(QMessageBox::Ok));
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        // The server's authority file goes into the view's download limits before the import is
        // triggered, so the https download started below uses it.
        program.View()->blocklists.downloadLimits.authorityFile = server.authorityFile;
        Command(program, res::kCmdImportBlocklist)->trigger();
        // 11 rows: the 2 seeded lines plus the 9 imported.
        EXPECT_EQ(program.ListRows().size(), 11);
        EXPECT_TRUE(program.ListRows().contains(QStringLiteral("0.0.0.0 m.three.example")));
        // Imported rows stay in the list only until Save; the hosts file still lacks them.
        EXPECT_EQ(box.Read(kHostsPath).find("one.example"), std::string::npos);
        auto* save = ControlWidget<ShadedButtonWidget>(program.Form(), res::kSaveButton);
        ASSERT_NE(save, nullptr);
        Click(save);
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(hadBar);
    // The progress text starts with the address as typed, followed by a line break.
    EXPECT_TRUE(progressText.startsWith(QString::fromStdString("Downloading " + address + "\n")))
        << progressText.toStdString();
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_NE(box.Read(kHostsPath).find("0.0.0.0 one.example\n0.0.0.0 www.one.example\n"),
              std::string::npos);
}

// A server that never finishes: the progress dialog's Cancel ends the wait and changes nothing.
TEST(QtBlocklist, CancelInTheProgressDialogChangesNothing) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 ads.example\n");
    QtProgram program(box.platform);
    test::ExpectFirstRun(program.user, QStringLiteral("web-2"));
    TypeAddress(program, server.Http("/slow"));
    // Unlike the self-closing progress dialog above, this one stays open until the user presses
    // its Cancel.
    program.user.Expect(res::kProgressDialog, [&](QDialog& dialog) {
        auto* cancel = ControlWidget<QPushButton>(&dialog, res::kIdCancel);
        ASSERT_NE(cancel, nullptr);
        Click(cancel);
    });
    bool ran = false;
    test::Watchdog watchdog;
    program.Run([&] {
        ran = true;
        Command(program, res::kCmdImportBlocklist)->trigger();
        // After the cancel the list holds only the seeded rows.
        EXPECT_EQ(program.ListRows(), (QStringList{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
        auto* save = ControlWidget<ShadedButtonWidget>(program.Form(), res::kSaveButton);
        ASSERT_NE(save, nullptr);
        // Save stays off because the cancelled import left nothing pending.
        EXPECT_FALSE(save->isEnabled());
        program.Window()->close();
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(program.user.Done());
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    // The hosts file is byte for byte as seeded.
    EXPECT_EQ(box.Read(kHostsPath), "127.0.0.1 localhost\n0.0.0.0 ads.example\n");
}

}  // namespace
}  // namespace qv

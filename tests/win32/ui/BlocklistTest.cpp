// Import Blocklist and Export Restrictions in the real Win32 windows: the import dialog's
// controls, the path typed or picked in the common open dialog through Browse, the common save
// dialog of the export, the messages and the files written.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include "domain/HostsDocument.h"
#include "res/Resource.h"
#include "support/TestWebServer.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;
using Lines = std::vector<std::string>;

constexpr const char* kPassword = "pass1234";
// The file name field of the common file dialogs (cmb13, an editable combo box).
constexpr int kFileNameField = 0x47c;

void FirstRun(Win32Program& program) {
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
}

// The user writes `path` into the common file dialog's name field and presses its OK.
test::Win32User::Action PickFile(const std::string& path) {
    return [path](HWND dialog) {
        ASSERT_TRUE(SetDlgItemTextA(dialog, kFileNameField, path.c_str()));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    };
}

Lines ModelLines(Win32Program& program) {
    ListModel& model = *program.app->View()->Controls().List(res::kRestrictionList);
    Lines lines;
    for (size_t i = 0; i < model.Count(); ++i) {
        lines.emplace_back(model.Line(i));
    }
    return lines;
}

TEST(Win32Blocklist, ImportTypedAndThroughBrowseThenSave) {
    // Names of three labels: parts of a site, which the whole-site box (on at first) leaves alone.
    Sandbox box("127.0.0.1 localhost\r\n0.0.0.0 t.ads.example\r\n");
    const std::string typed = box.Real("C:\\WINDOWS\\system32\\drivers\\etc\\typed.txt");
    const std::string picked = box.Real("C:\\WINDOWS\\system32\\drivers\\etc\\picked.txt");
    test::WriteBytes(typed, "0.0.0.0 a.one.example\r\n||a.two.example^\r\nt.ads.example\r\n");
    test::WriteBytes(picked, "a.three.example\r\n");
    Win32Program program(box.platform);
    FirstRun(program);
    program.user.ExpectDialog(res::kImportBlocklistDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "Import Blocklist");
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kImportBrowseButton)), "&Browse...");
        TypeInto(d, res::kImportSourceEdit, typed);
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectMessage(text::ImportedMessage(typed, 2, 1, 0), IDOK);
    // Browse opens the common open dialog (its loop runs inside the click); the path picked
    // there fills the field, and OK imports it.
    program.user.ExpectDialog(res::kImportBlocklistDialog, [&](HWND d) {
        ClickButton(d, res::kImportBrowseButton);
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kImportSourceEdit)), picked);
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectMessage("| Import Blocklist", PickFile(picked));
    program.user.ExpectMessage(text::ImportedMessage(picked, 1, 0, 0), IDOK);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdImportBlocklist, 0), 0);
        EXPECT_EQ(ModelLines(program), (Lines{"127.0.0.1 localhost", "0.0.0.0 t.ads.example",
                                              "0.0.0.0 a.one.example", "0.0.0.0 a.two.example"}));
        EXPECT_TRUE(IsWindowEnabled(program.Control(res::kSaveButton)));
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdImportBlocklist, 0), 0);
        EXPECT_EQ(ModelLines(program).back(), "0.0.0.0 a.three.example");
        EXPECT_TRUE(program.user.Done());
        ClickButton(program.Form(), res::kSaveButton);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(box.Read(qv::kHostsPath),
              "127.0.0.1 localhost\r\n0.0.0.0 t.ads.example\r\n0.0.0.0 a.one.example\r\n"
              "0.0.0.0 a.two.example\r\n0.0.0.0 a.three.example\r\n");
}

TEST(Win32Blocklist, ExportThroughTheSaveDialog) {
    Sandbox box("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    const std::string target = box.Real("C:\\WINDOWS\\system32\\drivers\\etc\\exported.txt");
    Win32Program program(box.platform);
    FirstRun(program);
    program.user.ExpectMessage("| Export Restrictions", PickFile(target));
    program.user.ExpectMessage(text::ExportedMessage(target, 2), IDOK);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdExportRestrictions, 0), 0);
        EXPECT_TRUE(program.user.Done());
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(test::ReadBytes(target), "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
}

// The import dialog with `address` typed in and OK pressed.
void TypeAddress(Win32Program& program, const std::string& address) {
    program.user.ExpectDialog(res::kImportBlocklistDialog, [address](HWND d) {
        TypeInto(d, res::kImportSourceEdit, address);
        ClickButton(d, res::kIdOk);
    });
}

TEST(Win32Blocklist, ImportFromTheWebThenSave) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    Sandbox box("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    Win32Program program(box.platform);
    FirstRun(program);
    const std::string address = server.Https("/redirect/1");
    TypeAddress(program, address);
    // The download may end before the user sees its progress.
    program.user.AllowSelfClosing(res::kProgressDialog);
    // With the whole-site box on at first, each name brings its www. and m. forms.
    program.user.ExpectMessage(text::ImportedMessage(address, 9, 0, 1), IDOK);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdImportBlocklist, 0), 0);
        EXPECT_TRUE(program.user.Done());
        EXPECT_EQ(ModelLines(program).size(), 11u);
        ClickButton(program.Form(), res::kSaveButton);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    const std::string hosts = box.Read(qv::kHostsPath);
    EXPECT_NE(hosts.find("0.0.0.0 one.example\r\n0.0.0.0 www.one.example\r\n0.0.0.0 "
                         "m.one.example\r\n"),
              std::string::npos)
        << hosts;
}

// A server that never finishes: the progress dialog, with its bar, and its Cancel.
TEST(Win32Blocklist, CancelInTheProgressDialogChangesNothing) {
    const test::TestWebServer& server = test::TestWebServer::Shared();
    ASSERT_TRUE(server.Running()) << server.failure;
    Sandbox box("127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
    Win32Program program(box.platform);
    FirstRun(program);
    const std::string address = server.Http("/slow");
    TypeAddress(program, address);
    std::string caption, text, barClass;
    program.user.ExpectDialog(res::kProgressDialog, [&](HWND d) {
        caption = TextOf(d);
        text = TextOf(GetDlgItem(d, res::kProgressText));
        barClass = test::ClassOf(GetDlgItem(d, res::kProgressBar));
        ClickButton(d, res::kIdCancel);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdImportBlocklist, 0), 0);
        EXPECT_TRUE(program.user.Done());
        EXPECT_EQ(ModelLines(program), (Lines{"127.0.0.1 localhost", "0.0.0.0 ads.example"}));
        EXPECT_FALSE(IsWindowEnabled(program.Control(res::kSaveButton)));
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(caption, "Importing");
    EXPECT_EQ(text.rfind("Downloading " + address + "\r\n", 0), 0u) << text;
    EXPECT_EQ(barClass, "msctls_progress32");
    EXPECT_EQ(box.Read(qv::kHostsPath), "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n");
}

}  // namespace
}  // namespace qv

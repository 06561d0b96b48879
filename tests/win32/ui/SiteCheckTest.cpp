// Check a Site in the real Win32 dialog, with a resolver that answers from a table: the menu
// command, an answer with its line selected in the list box, Yes opening the entry dialog
// with the name, and the dialog's controls while the name service says nothing.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include "platform/NameResolver.h"
#include "platform/Platform.h"
#include "res/Resource.h"
#include "support/TempRoot.h"
#include "texts/Texts.h"

namespace qv {
namespace {

using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "pass1234";

void FirstRun(Win32Program& program) {
    program.user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    program.user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        ClickButton(d, res::kIdOk);
    });
}

bool Shown(HWND dialog, int id) {
    return (GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

TEST(Win32SiteCheck, AnswersShowTheLineAndYesOpensAdd) {
    Sandbox box("127.0.0.1 localhost\n0.0.0.0 youtube.com\n0.0.0.0 www.example.com\n");
    box.platform.resolver->Set("www.example.com", {"0.0.0.0"});
    box.platform.resolver->Set("music.youtube.com", {"142.250.180.14"});
    Win32Program program(box.platform);
    FirstRun(program);
    program.user.ExpectDialog(res::kCheckSiteDialog, [&](HWND d) {
        EXPECT_EQ(TextOf(d), "Check a Site");
        EXPECT_FALSE(Shown(d, res::kCheckAddButton));
        TypeInto(d, res::kCheckSiteEdit, "https://www.example.com/watch?v=x");
        ClickButton(d, res::kCheckButton);
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kCheckAnswerLabel)),
                  "www.example.com is restricted: it leads to 0.0.0.0.");
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kCheckSiteEdit)), "www.example.com");
        EXPECT_FALSE(Shown(d, res::kCheckAddButton));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, res::kCheckButton)));
        // Its line, selected in the list box behind the dialog.
        EXPECT_EQ(SendMessageA(program.Control(res::kRestrictionList), LB_GETCURSEL, 0, 0), 2);
        TypeInto(d, res::kCheckSiteEdit, "music.youtube.com");
        ClickButton(d, res::kCheckButton);
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kCheckAnswerLabel)),
                  "music.youtube.com is not restricted: it leads to 142.250.180.14. A restriction "
                  "of youtube.com does not cover music.youtube.com. Add a restriction for it?");
        ASSERT_TRUE(Shown(d, res::kCheckAddButton));
        ClickButton(d, res::kCheckAddButton);
    });
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        EXPECT_EQ(TextOf(GetDlgItem(d, res::kUrlEdit)), "music.youtube.com");
        ClickButton(d, res::kIdOk);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdCheckSite, 0), 0);
        EXPECT_TRUE(program.user.Done());
        ClickButton(program.Form(), res::kSaveButton);
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_EQ(box.Read(qv::kHostsPath),
              "127.0.0.1 localhost\r\n0.0.0.0 youtube.com\r\n0.0.0.0 www.example.com\r\n"
              "0.0.0.0 music.youtube.com\r\n");
}

// What the user sees once the wait runs, and the Close click then.
struct DuringTheWait {
    HWND dialog = nullptr;
    std::string answer;
    bool editEnabled = true;
    bool checkEnabled = true;
};
DuringTheWait* during = nullptr;

// A timer of the thread: it fires in whatever loop runs, the wait's own included.
void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    if (during == nullptr) {
        return;
    }
    during->answer = TextOf(GetDlgItem(during->dialog, res::kCheckAnswerLabel));
    during->editEnabled = IsWindowEnabled(GetDlgItem(during->dialog, res::kCheckSiteEdit)) != 0;
    during->checkEnabled = IsWindowEnabled(GetDlgItem(during->dialog, res::kCheckButton)) != 0;
    PostMessageA(GetDlgItem(during->dialog, res::kIdCancel), BM_CLICK, 0, 0);
}

TEST(Win32SiteCheck, TheDialogCanBeClosedWhileTheNameServiceIsSilent) {
    Sandbox box("0.0.0.0 www.example.com\n");
    box.platform.resolver->Hold();
    Win32Program program(box.platform);
    FirstRun(program);
    DuringTheWait seen;
    during = &seen;
    program.user.ExpectDialog(res::kCheckSiteDialog, [&](HWND d) {
        seen.dialog = d;
        TypeInto(d, res::kCheckSiteEdit, "www.example.com");
        SetTimer(nullptr, 0, 1, LookAndClose);
        // Returns once the wait has ended: with the dialog, long before five seconds.
        ClickButton(d, res::kCheckButton);
    });
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdCheckSite, 0), 0);
        EXPECT_TRUE(program.user.Done());
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    during = nullptr;
    box.platform.resolver->Release();
    EXPECT_TRUE(scriptRan);
    EXPECT_EQ(seen.answer, text::SiteChecking("www.example.com"));
    EXPECT_FALSE(seen.editEnabled);
    EXPECT_FALSE(seen.checkEnabled);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
}

// The same for real under Wine: Wine's resolver is the system's (getaddrinfo), which reads
// /etc/hosts. scripts/test runs this test inside tests/support/in-hosts-namespace, where
// /etc/hosts is the hosts file of the root it names in QUORVEX_TEST_NAMESPACE_ROOT (a Windows
// path); elsewhere it is skipped. After the program saved "0.0.0.0 blocked.example" there,
// the dialog says the site is restricted.
TEST(Win32SiteCheckNamespace, AfterTheSaveWinesResolverAndTheDialogSayRestricted) {
    char root[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableA("QUORVEX_TEST_NAMESPACE_ROOT", root, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        GTEST_SKIP() << "run by scripts/test in a namespace whose /etc/hosts is the sandbox's";
    }
    std::unique_ptr<Platform> real = CreatePlatform(PathMap::ForRoot(std::string(root, length)));
    real->Passwords().SetIterationsForTests(1000);
    test::TestPlatform platform(*real);
    platform.systemResolver = CreateNameResolver();
    const std::string hosts = real->Files().MapPath(qv::kHostsPath);
    test::WriteBytes(hosts, "127.0.0.1 localhost\r\n");
    Win32Program program(platform);
    FirstRun(program);
    std::vector<std::string> answers;
    auto check = [&answers](HWND d) {
        TypeInto(d, res::kCheckSiteEdit, "blocked.example");
        ClickButton(d, res::kCheckButton);
        answers.push_back(TextOf(GetDlgItem(d, res::kCheckAnswerLabel)));
        ClickButton(d, res::kIdCancel);
    };
    program.user.ExpectDialog(res::kCheckSiteDialog, check);
    program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
        TypeInto(d, res::kUrlEdit, "blocked.example");
        ClickButton(d, res::kIdOk);
    });
    program.user.ExpectDialog(res::kCheckSiteDialog, check);
    bool scriptRan = false;
    program.Run([&] {
        scriptRan = true;
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdCheckSite, 0), 0);
        ClickButton(program.Form(), res::kAddButton);
        ClickButton(program.Form(), res::kSaveButton);
        SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdCheckSite, 0), 0);
        EXPECT_TRUE(program.user.Done());
        PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
    });
    EXPECT_TRUE(scriptRan);
    EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
    EXPECT_NE(test::ReadBytes(hosts).find("0.0.0.0 blocked.example\r\n"), std::string::npos);
    ASSERT_EQ(answers.size(), 2u);
    // Before the save: no such name, or no answer where no name service can be reached.
    EXPECT_TRUE(answers[0] == text::SiteNoSuchName("blocked.example", false) ||
                answers[0] == text::SiteNoAnswer("blocked.example"))
        << answers[0];
    EXPECT_EQ(answers[1], "blocked.example is restricted: it leads to 0.0.0.0.");
}

}  // namespace
}  // namespace qv

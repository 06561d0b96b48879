// quorvex.exe at the keyboard, as a process of its own: a whole session on a long list with
// no mouse, a second start while the disclaimer waits, keys typed while the password is
// checked, and the exit code of a start refused for its settings.
#include "ProgramProcess.h"
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Paths.h"
#include "platform/Platform.h"

#include "domain/PasswordHash.h"
#include "hosts/CHostsFile.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace qv {
namespace {

using test::ActiveWindowOf;
using test::ClassOf;
using test::FocusOfThreadOf;
using test::PressKey;
using test::ProgramRun;
using test::Sandbox;
using test::TemplateOf;
using test::TextOf;
using test::TypeKeys;

constexpr DWORD kWait = 30000;
constexpr const char* kPassword = "k3yboard only";

template <typename Condition>
bool WaitFor(Condition done, DWORD ms = kWait) {
    return test::WaitFor(done, ms);
}

// The window of the run in front once `wanted` holds for it; null when none came in time.
template <typename Wanted>
HWND NextWindow(ProgramRun& run, Wanted wanted, DWORD ms = kWait) {
    HWND window = nullptr;
    WaitFor(
        [&] {
            window = ActiveWindowOf(run.Id(), nullptr, 0);
            return window != nullptr && wanted(window);
        },
        ms);
    return window != nullptr && wanted(window) ? window : nullptr;
}

HWND Dialog(ProgramRun& run, int templateId, DWORD ms = kWait) {
    return NextWindow(
        run, [templateId](HWND w) { return ClassOf(w) == "#32770" && TemplateOf(w) == templateId; },
        ms);
}

// The main window once nothing is in front of it, and the form in it.
HWND MainForm(ProgramRun& run, HWND& frame) {
    frame = NextWindow(run, [](HWND w) { return ClassOf(w) == "QuorvexFrame"; });
    return frame != nullptr ? FindWindowExA(frame, nullptr, "#32770", nullptr) : nullptr;
}

struct FrameSearch {
    DWORD processId;
    HWND frame;
};

BOOL CALLBACK FindFrame(HWND window, LPARAM data) {
    auto* search = reinterpret_cast<FrameSearch*>(data);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == search->processId && ClassOf(window) == "QuorvexFrame") {
        search->frame = window;
        return FALSE;
    }
    return TRUE;
}

// The main window of the run, shown or not.
HWND FrameOf(ProgramRun& run) {
    FrameSearch search{run.Id(), nullptr};
    EnumWindows(FindFrame, reinterpret_cast<LPARAM>(&search));
    return search.frame;
}

// Whether a window of the run is in front, where the keyboard goes; waits a while for it.
bool InFront(ProgramRun& run) {
    return WaitFor(
        [&] {
            DWORD owner = 0;
            GetWindowThreadProcessId(GetForegroundWindow(), &owner);
            return owner == run.Id();
        },
        10000);
}

// Keys for the run: only once it is in front, so that none reach another program.
void Press(ProgramRun& run, WORD key, std::initializer_list<WORD> modifiers = {}) {
    if (!InFront(run)) {
        ADD_FAILURE() << "the program is not in front: the key would go elsewhere";
        return;
    }
    PressKey(key, modifiers);
}

void Type(ProgramRun& run, const std::string& text) {
    if (!InFront(run)) {
        ADD_FAILURE() << "the program is not in front: the keys would go elsewhere";
        return;
    }
    TypeKeys(text);
}

std::string NumberedHosts(int lines) {
    std::string hosts;
    for (int i = 0; i < lines; ++i) {
        hosts += "0.0.0.0 host" + std::to_string(i) + ".example\r\n";
    }
    return hosts;
}

int SelectedIn(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
}

int CountOf(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// Settings of an installed program whose password, at full strength, is `password`; as the
// program keeps them between runs, scrambled.
void InstallSettings(Sandbox& box, const std::string& password, bool askAtStart) {
    test::TempRoot scratch;
    auto platform = CreatePlatform(PathMap::ForRoot(scratch.String()));
    const std::string settings =
        "[Main]\r\nInstalled=1\r\nReqPass=" + std::string(askAtStart ? "1" : "0") +
        "\r\nSet=1\r\nPassword=" + *HashPassword(platform->Passwords(), password) + "\r\n";
    std::string scrambled = settings;
    for (char& c : scrambled) {
        c = static_cast<char>(c ^ 0x6B);
    }
    const std::string path = box.Real(settings::kScrambledPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteBytes(path, scrambled);
}

// A first run on 100,000 lines with the keyboard alone: into the list, Down, End, Ctrl+F and a
// find, Remove, Save, Enter on the note about very large hosts files, Tab round to Add, Esc;
// the saved hosts file lacks exactly the line found.
TEST(Win32ProgramKeyboard, ALongListWithTheKeyboardAlone) {
    constexpr int kLines = 100000;
    test::Watchdog watchdog(300);
    Sandbox box(NumberedHosts(kLines));
    ProgramRun run("--root \"" + box.root.String() + "\"", "");
    ASSERT_TRUE(run.started) << test::ProgramPath();

    HWND disclaimer = Dialog(run, res::kDisclaimerDialog);
    ASSERT_NE(disclaimer, nullptr);
    Press(run, VK_RETURN);
    HWND newPassword = Dialog(run, res::kNewPasswordDialog);
    ASSERT_NE(newPassword, nullptr) << "Enter did not accept the disclaimer";
    ASSERT_TRUE(WaitFor([&] {
        return FocusOfThreadOf(newPassword) == GetDlgItem(newPassword, res::kNewPasswordEdit);
    }));
    Type(run, kPassword);
    Press(run, VK_TAB);
    Type(run, kPassword);
    Press(run, VK_RETURN);

    HWND frame = nullptr;
    HWND form = MainForm(run, frame);
    ASSERT_NE(form, nullptr);
    HWND list = GetDlgItem(form, res::kRestrictionList);
    ASSERT_EQ(CountOf(list), kLines);
    auto focusIs = [&](int id) {
        return WaitFor([&] { return FocusOfThreadOf(frame) == GetDlgItem(form, id); }, 10000);
    };
    // Tab into the list (Save is disabled and skipped).
    for (int i = 0; i < 4 && !focusIs(res::kRestrictionList); ++i) {
        Press(run, VK_TAB);
    }
    ASSERT_TRUE(focusIs(res::kRestrictionList));
    Press(run, VK_HOME);
    EXPECT_TRUE(WaitFor([&] { return SelectedIn(list) == 0; })) << SelectedIn(list);
    Press(run, VK_DOWN);
    EXPECT_TRUE(WaitFor([&] { return SelectedIn(list) == 1; })) << SelectedIn(list);
    Press(run, VK_END);
    EXPECT_TRUE(WaitFor([&] { return SelectedIn(list) == kLines - 1; })) << SelectedIn(list);

    Press(run, 'F', {VK_CONTROL});
    HWND find = Dialog(run, res::kFindDialog);
    ASSERT_NE(find, nullptr) << "Ctrl+F did not open Find";
    ASSERT_TRUE(WaitFor([&] { return FocusOfThreadOf(find) == GetDlgItem(find, res::kFindEdit); }));
    Type(run, "host50000.example");
    Press(run, VK_RETURN);
    ASSERT_EQ(MainForm(run, frame), form);
    EXPECT_TRUE(WaitFor([&] { return SelectedIn(list) == 50000; })) << SelectedIn(list);

    Press(run, 'R', {VK_MENU});
    EXPECT_TRUE(WaitFor([&] { return CountOf(list) == kLines - 1; })) << CountOf(list);
    HWND save = GetDlgItem(form, res::kSaveButton);
    EXPECT_TRUE(IsWindowEnabled(save));
    Press(run, 'S', {VK_MENU});
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(save); })) << "the save did not end";
    // A save of more than 50,000 lines says once that Windows' own name service slows down with
    // such files; Enter closes the note.
    HWND note = NextWindow(run, [](HWND w) {
        return ClassOf(w) == "#32770" && TemplateOf(w) == 0 &&
               test::MessageText(w).find("The hosts file now has more than 50,000 lines.") == 0;
    });
    ASSERT_NE(note, nullptr) << "no note after saving a very large hosts file";
    Press(run, VK_RETURN);
    ASSERT_EQ(MainForm(run, frame), form);

    // The keyboard still works after the save: Tab goes round to Add, Space opens it, Esc
    // closes it.
    bool onAdd = false;
    for (int i = 0; i < 4 && !(onAdd = focusIs(res::kAddButton)); ++i) {
        Press(run, VK_TAB);
    }
    ASSERT_TRUE(onAdd) << "focus: " << ClassOf(FocusOfThreadOf(frame)) << " "
                       << GetDlgCtrlID(FocusOfThreadOf(frame));
    Press(run, VK_SPACE);
    HWND add = Dialog(run, res::kNewRestrictionDialog);
    ASSERT_NE(add, nullptr);
    Press(run, VK_ESCAPE);
    ASSERT_EQ(MainForm(run, frame), form);
    EXPECT_TRUE(focusIs(res::kAddButton));
    Press(run, VK_F4, {VK_MENU});
    EXPECT_EQ(run.Wait(), 0u);

    const std::string saved = box.Read(kHostsPath);
    std::string expected = NumberedHosts(kLines);
    const std::string removed = "0.0.0.0 host50000.example\r\n";
    expected.erase(expected.find(removed), removed.size());
    EXPECT_EQ(saved.size(), expected.size());
    EXPECT_TRUE(saved == expected) << "the saved file differs";
}

// A second start while the first copy still shows the disclaimer brings the disclaimer
// forward with its focus: Enter presses OK.
TEST(Win32ProgramKeyboard, ASecondStartLeavesTheDisclaimerTheKeyboard) {
    test::Watchdog watchdog(120);
    Sandbox box("0.0.0.0 a.example\r\n");
    ProgramRun first("--root \"" + box.root.String() + "\"", "");
    ASSERT_TRUE(first.started);
    HWND disclaimer = Dialog(first, res::kDisclaimerDialog);
    ASSERT_NE(disclaimer, nullptr);
    HWND ok = GetDlgItem(disclaimer, res::kIdOk);
    ASSERT_TRUE(WaitFor([&] { return FocusOfThreadOf(disclaimer) == ok; }));

    ProgramRun second("--root \"" + box.root.String() + "\"", "");
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.Wait(), 0u) << "the second copy did not end";
    EXPECT_EQ(GetForegroundWindow(), disclaimer);
    EXPECT_EQ(FocusOfThreadOf(disclaimer), ok);
    PressKey(VK_RETURN);
    EXPECT_NE(Dialog(first, res::kNewPasswordDialog, 10000), nullptr) << "Enter did not press OK";
}

// Keys typed while the password given at the start is checked (600,000 rounds) reach the
// window that opens next: Alt+A typed then opens Add in the main window.
TEST(Win32ProgramKeyboard, KeysTypedDuringThePasswordCheckReachTheNextWindow) {
    test::Watchdog watchdog(120);
    Sandbox box("0.0.0.0 a.example\r\n");
    InstallSettings(box, kPassword, true);
    ProgramRun run("--root \"" + box.root.String() + "\"", "");
    ASSERT_TRUE(run.started);
    HWND disclaimer = Dialog(run, res::kDisclaimerDialog);
    ASSERT_NE(disclaimer, nullptr);
    PostMessageA(GetDlgItem(disclaimer, res::kIdOk), BM_CLICK, 0, 0);
    HWND password = Dialog(run, res::kPasswordDialog);
    ASSERT_NE(password, nullptr);
    test::TypeInto(password, res::kPasswordEdit, kPassword);
    HWND frame = FrameOf(run);
    ASSERT_NE(frame, nullptr) << "the main window is made before the start-up dialogs";
    PostMessageA(GetDlgItem(password, res::kPasswordOk), BM_CLICK, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(password); }, 10000));
    PressKey('A', {VK_MENU});
    ASSERT_FALSE(IsWindowVisible(frame))
        << "the main window was there before the keys: the check was not under way";
    EXPECT_NE(Dialog(run, res::kNewRestrictionDialog, 15000), nullptr)
        << "Alt+A typed during the check was lost";
}

// Settings that cannot be read end the start with exit code 1, after saying so.
TEST(Win32ProgramKeyboard, AStartRefusedForItsSettingsEndsWithOne) {
    test::Watchdog watchdog(120);
    Sandbox box("0.0.0.0 a.example\r\n");
    const std::string path = box.Real(settings::kScrambledPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    test::WriteBytes(path, std::string(300, '\x7f'));
    ProgramRun run("--root \"" + box.root.String() + "\"", "");
    ASSERT_TRUE(run.started);
    HWND disclaimer = Dialog(run, res::kDisclaimerDialog);
    ASSERT_NE(disclaimer, nullptr);
    PostMessageA(GetDlgItem(disclaimer, res::kIdOk), BM_CLICK, 0, 0);
    HWND refused = NextWindow(run, [](HWND w) {
        return ClassOf(w) == "#32770" && TemplateOf(w) == 0 &&
               test::MessageText(w).find("The settings file cannot be read.") == 0;
    });
    ASSERT_NE(refused, nullptr);
    PostMessageA(GetDlgItem(refused, IDOK), BM_CLICK, 0, 0);
    EXPECT_EQ(run.Wait(), 1u);
}

}  // namespace
}  // namespace qv

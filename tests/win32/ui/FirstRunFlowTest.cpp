// A whole first run through the real windows, and the same steps through the headless toolkit:
// both must leave the same files behind. Then a second start that asks for the password.
#include "Win32User.h"
// After windows.h.
#include <gtest/gtest.h>

#include <algorithm>

#include "framework/headless/HeadlessToolkit.h"
#include "hosts/CHostsFile.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "support/NameTypedOnly.h"

namespace qv {
namespace {

using H = HeadlessToolkit;
using Lines = std::vector<std::string>;
using test::ClickButton;
using test::Sandbox;
using test::TextOf;
using test::TypeInto;
using test::Win32Program;

constexpr const char* kPassword = "Tr0ub4dor&3";
constexpr const char* kRemoved = "0.0.0.0 ads.example\n0.0.0.0 tracker.example\n";
constexpr const char* kKept = "127.0.0.1 localhost\n0.0.0.0 caf\xe9.example\n";
constexpr const char* kUrl = "Blocked.Example";
constexpr const char* kScrambledLog = "C:\\Windows\\System32\\Quorvexlog.cpt";

// The lines of a scrambled settings file, the salted password hash left out.
Lines SettingsWithoutHash(const std::string& scrambled) {
    Lines lines = test::UnscrambledLines(scrambled);
    int hashes = 0;
    for (std::string& line : lines) {
        if (line.rfind("Password=", 0) == 0) {
            EXPECT_EQ(line.rfind("Password=pbkdf2-sha256$1000$", 0), 0u) << line;
            line = "Password=<hash>";
            ++hashes;
        }
    }
    EXPECT_EQ(hashes, 1);
    return lines;
}

constexpr const char* kTakesEffect =
    "Changes will take effect the next time you start this program.";

// The dialogs and message texts of a transcript, headless or Win32, without the captions and
// styles the two record differently.
Lines DialogsAndMessages(const Lines& transcript) {
    Lines out;
    for (const std::string& entry : transcript) {
        if (entry.rfind("dialog ", 0) == 0) {
            out.push_back(entry);
        } else if (entry.rfind("message: ", 0) == 0) {
            out.push_back(entry.substr(0, entry.find(" | ")));
        }
    }
    return out;
}

// The lines the main form's list shows: its count from the list box, its text from the
// model it draws.
Lines ShownLines(Win32Program& program) {
    Lines lines;
    HWND list = program.Control(res::kRestrictionList);
    ListModel* model = program.app->View()->Controls().List(res::kRestrictionList);
    if (list == nullptr || model == nullptr) {
        ADD_FAILURE() << "no restriction list";
        return lines;
    }
    LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    EXPECT_EQ(static_cast<size_t>(count), model->Count());
    for (size_t i = 0; i < model->Count(); ++i) {
        lines.emplace_back(model->Line(i));
    }
    return lines;
}

// A click of the mouse on line `line` of a list box.
void ClickLine(HWND list, int line) {
    SendMessageA(list, LB_SETTOPINDEX, line, 0);
    RECT item{};
    ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, line, reinterpret_cast<LPARAM>(&item)), LB_ERR);
    LPARAM at = MAKELPARAM((item.left + item.right) / 2, (item.top + item.bottom) / 2);
    SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(list, WM_LBUTTONUP, 0, at);
}

void ExpectFirstRun(test::Win32User& user) {
    user.ExpectDialog(res::kDisclaimerDialog, [](HWND d) { ClickButton(d, res::kIdOk); });
    user.ExpectDialog(res::kNewPasswordDialog, [](HWND d) {
        TypeInto(d, res::kNewPasswordEdit, kPassword);
        TypeInto(d, res::kConfirmPasswordEdit, kPassword);
        test::PressEnter(d);  // the default button, through the dialog manager
    });
}

// The first run of the Win32 test, step for step, through the headless toolkit.
Lines RunHeadless(Platform& platform) {
    HeadlessToolkit ui;
    bool registry = false;
    InProcessInstanceGuard guard(registry);
    ui.Expect(res::kDisclaimerDialog, {H::Click(res::kIdOk)});
    ui.Expect(res::kNewPasswordDialog, {H::Type(res::kNewPasswordEdit, kPassword),
                                        H::Type(res::kConfirmPasswordEdit, kPassword), H::Enter()});
    ui.Expect(res::kNewRestrictionDialog,
              {test::NameTypedOnly(), H::Type(res::kUrlEdit, kUrl),
               H::Type(res::kDescriptionEdit, "first line\r\nsecond line"), H::Click(res::kIdOk)});
    ui.Expect(res::kOptionsDialog, {H::Click(res::kRequirePasswordCheck), H::Click(res::kIdOk)});
    auto removeFirstLine = [](FormView& view) {
        view.Controls().List(res::kRestrictionList)->Select(0);
        view.Click(res::kRemoveButton);
    };
    ui.mainScript = {
        [](FormView& view) { view.Click(res::kAddButton); },
        removeFirstLine,
        removeFirstLine,
        [](FormView& view) { view.Click(res::kSaveButton); },
        [](FormView& view) { view.Click(res::kViewLogButton); },
        [](FormView& view) { view.Click(res::kCmdOptions); },
        [&ui](FormView&) { ui.CloseMainWindow(); },
    };
    CQuorvexApp app(ui, platform, guard);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(ui.errors.empty()) << ::testing::PrintToString(ui.errors);
    return DialogsAndMessages(ui.transcript);
}

void AddRemoveSaveViewTheLogAndSetOptions(Win32Program& program) {
    HWND frame = program.Frame();
    ASSERT_TRUE(frame != nullptr && IsWindowVisible(frame));
    EXPECT_EQ(TextOf(frame), "Quorvex - Quorvex");
    const Lines kept = {"127.0.0.1 localhost", "0.0.0.0 caf\xe9.example"};
    Lines all = {"0.0.0.0 ads.example", "0.0.0.0 tracker.example"};
    all.insert(all.end(), kept.begin(), kept.end());
    EXPECT_EQ(ShownLines(program), all);
    HWND save = program.Control(res::kSaveButton);
    EXPECT_FALSE(IsWindowEnabled(save));
    // Of the shortcut table, the program's main window offers Find and Find Next.
    EXPECT_EQ(test::OfferedKeys(program.toolkit.Accelerators()), test::FindKeys());

    ClickButton(program.Form(), res::kAddButton);
    EXPECT_TRUE(IsWindowEnabled(save));
    Lines shown = ShownLines(program);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[4], "0.0.0.0 blocked.example");
    // The added line is selected in the list box too.
    EXPECT_EQ(SendMessageA(program.Control(res::kRestrictionList), LB_GETCURSEL, 0, 0), 4);
    for (int i = 0; i < 2; ++i) {
        ClickLine(program.Control(res::kRestrictionList), 0);
        ClickButton(program.Form(), res::kRemoveButton);
    }
    Lines after = kept;
    after.push_back("0.0.0.0 blocked.example");
    EXPECT_EQ(ShownLines(program), after);
    ClickButton(program.Form(), res::kSaveButton);
    EXPECT_FALSE(IsWindowEnabled(save));
    ClickButton(program.Form(), res::kViewLogButton);
    EXPECT_EQ(TextOf(program.Control(res::kViewLogButton)), "Close Log File");
    EXPECT_EQ(ShownLines(program),
              (Lines{"Quorvex Log Created", "-== Program Started on 3/7/2003 - 9:5 ==-",
                     "2003-03-07 09:05:00 No record of the last save was found; one is made from "
                     "the host file as it is",
                     "2003-03-07 09:05:00 User added \"Blocked.Example\" to restrictions",
                     "2003-03-07 09:05:00 User removed \"0.0.0.0 ads.example\" from restrictions",
                     "2003-03-07 09:05:00 User removed \"0.0.0.0 tracker.example\" from "
                     "restrictions",
                     "2003-03-07 09:05:00 User refreshed files"}));
    // The menu command, as the menu sends it.
    SendMessageA(frame, WM_COMMAND, MAKEWPARAM(res::kCmdOptions, 0), 0);
}

TEST(Win32FirstRun, RealWindowsLeaveTheSameFilesAsTheHeadlessFlow) {
    Sandbox winBox(std::string(kRemoved) + kKept);
    Sandbox headlessBox(std::string(kRemoved) + kKept);
    const Lines shown = {"dialog 145", "dialog 143", "dialog 131", "dialog 144",
                         std::string("message: ") + kTakesEffect};
    {
        test::Watchdog watchdog;
        Win32Program program(winBox.platform);
        ExpectFirstRun(program.user);
        program.user.ExpectDialog(res::kNewRestrictionDialog, [](HWND d) {
            HWND ip = GetDlgItem(d, res::kIpEdit);
            EXPECT_FALSE(IsWindowEnabled(ip)) << "the default IP is used";
            EXPECT_EQ(TextOf(ip), "0.0.0.0");
            test::NameTypedOnly(d);
            TypeInto(d, res::kUrlEdit, kUrl);
            EXPECT_EQ(TextOf(GetDlgItem(d, res::kUrlEdit)), kUrl);
            TypeInto(d, res::kDescriptionEdit, "first line");
            // Enter in the description is a line break, not the default button.
            test::PressEnter(d);
            test::Pump(50);
            EXPECT_TRUE(IsWindowVisible(d)) << "Enter in the description ended the dialog";
            TypeInto(d, res::kDescriptionEdit, "second line");
            EXPECT_EQ(TextOf(GetDlgItem(d, res::kDescriptionEdit)), "first line\r\nsecond line");
            ClickButton(d, res::kIdOk);
        });
        program.user.ExpectDialog(res::kOptionsDialog, [](HWND d) {
            HWND check = GetDlgItem(d, res::kRequirePasswordCheck);
            EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_UNCHECKED);
            ClickButton(d, res::kRequirePasswordCheck);
            EXPECT_EQ(SendMessageA(check, BM_GETCHECK, 0, 0), BST_CHECKED);
            ClickButton(d, res::kIdOk);
        });
        program.user.ExpectMessage(kTakesEffect, IDOK);
        bool scriptRan = false;
        int code = program.Run([&] {
            scriptRan = true;
            AddRemoveSaveViewTheLogAndSetOptions(program);
            // The close box.
            PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(scriptRan);
        EXPECT_TRUE(program.user.Done());
        EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
        EXPECT_EQ(DialogsAndMessages(program.user.transcript), shown);
        // The empty caption shows the application title.
        EXPECT_EQ(program.user.transcript.back(),
                  std::string("message: ") + kTakesEffect + " | Quorvex");
    }
    EXPECT_EQ(RunHeadless(headlessBox.platform), shown);

    EXPECT_EQ(winBox.Read(kHostsPath),
              std::string(
                  "127.0.0.1 localhost\r\n0.0.0.0 caf\xe9.example\r\n0.0.0.0 blocked.example\r\n"));
    EXPECT_EQ(winBox.Read(kHostsPath), headlessBox.Read(kHostsPath));
    EXPECT_EQ(winBox.Read(kScrambledLog), headlessBox.Read(kScrambledLog));
    // The Win32 window's place is kept besides.
    Lines winSettings = SettingsWithoutHash(winBox.Read(settings::kScrambledPath));
    EXPECT_TRUE(test::DropWindowPlace(winSettings));
    EXPECT_EQ(winSettings, SettingsWithoutHash(headlessBox.Read(settings::kScrambledPath)));
    for (const char* line :
         {"Set=1", "ReqPass=1", "[Blocked.Example]", "Desc=first line~~second line"}) {
        EXPECT_NE(std::find(winSettings.begin(), winSettings.end(), line), winSettings.end())
            << line;
    }
    EXPECT_EQ(winBox.FileNames(), headlessBox.FileNames());

    // The second start asks for the password before the main window.
    {
        test::Watchdog watchdog;
        Win32Program program(winBox.platform);
        program.user.ExpectDialog(res::kDisclaimerDialog,
                                  [](HWND d) { ClickButton(d, res::kIdOk); });
        program.user.ExpectDialog(res::kPasswordDialog, [](HWND d) {
            TypeInto(d, res::kPasswordEdit, kPassword);
            test::PressEnter(d);
        });
        bool scriptRan = false;
        int code = program.Run([&] {
            scriptRan = true;
            EXPECT_EQ(ShownLines(program).size(), 3u);
            PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(code, 0);
        EXPECT_TRUE(scriptRan);
        EXPECT_TRUE(program.user.Done());
        EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
        EXPECT_EQ(program.user.transcript, (Lines{"dialog 145", "dialog 130"}));
    }
}

// The start-up prompt through the real windows, at the second start: a wrong password is said
// in a message box and the prompt comes again, up to three tries. Three wrong ones end the
// program before its message loop: no script runs in the main window, and the hosts file
// stays as it was. Right at the second try runs it. Each wrong password is in the log, with
// its time.
struct StartupTries {
    const char* name;
    std::vector<const char*> typed;
    bool runs;
};

TEST(Win32SecondStart, PasswordTriesAtStartUp) {
    const std::vector<StartupTries> cases = {
        {"wrong three times: the program ends", {"wrong", "wrong", "wrong"}, false},
        {"wrong, then right at the second try", {"wrong", kPassword}, true},
    };
    for (const StartupTries& c : cases) {
        SCOPED_TRACE(c.name);
        test::Watchdog watchdog;
        Sandbox box(kKept);
        {
            Win32Program program(box.platform);
            ExpectFirstRun(program.user);
            program.user.ExpectDialog(res::kOptionsDialog, [](HWND d) {
                ClickButton(d, res::kRequirePasswordCheck);
                ClickButton(d, res::kIdOk);
            });
            program.user.ExpectMessage(kTakesEffect, IDOK);
            program.Run([&] {
                SendMessageA(program.Frame(), WM_COMMAND, MAKEWPARAM(res::kCmdOptions, 0), 0);
                PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
            });
            EXPECT_TRUE(program.user.Done());
            EXPECT_TRUE(program.user.errors.empty())
                << ::testing::PrintToString(program.user.errors);
        }
        const std::string hosts = box.Read(kHostsPath);
        Win32Program program(box.platform);
        program.user.ExpectDialog(res::kDisclaimerDialog,
                                  [](HWND d) { ClickButton(d, res::kIdOk); });
        Lines shown{"dialog 145"};
        Lines logged;
        for (const char* typed : c.typed) {
            program.user.ExpectDialog(res::kPasswordDialog, [typed](HWND d) {
                TypeInto(d, res::kPasswordEdit, typed);
                ClickButton(d, res::kPasswordOk);
            });
            shown.push_back("dialog 130");
            if (std::string(typed) != kPassword) {
                program.user.ExpectMessage("The password is not correct.", IDOK);
                shown.push_back("message: The password is not correct. | Info");
                logged.push_back("2003-03-07 09:05:00 User entered wrong password: \"" +
                                 std::string(std::string(typed).size(), '*') + "\"");
            }
        }
        bool scriptRan = false;
        EXPECT_EQ(program.Run([&] {
            scriptRan = true;
            PostMessageA(program.Frame(), WM_CLOSE, 0, 0);
        }),
                  0);
        EXPECT_EQ(scriptRan, c.runs) << "the message loop ran, or did not";
        EXPECT_TRUE(program.user.Done());
        EXPECT_TRUE(program.user.errors.empty()) << ::testing::PrintToString(program.user.errors);
        EXPECT_EQ(program.user.transcript, shown);
        EXPECT_EQ(box.Read(kHostsPath), hosts);
        // The second start's part of the log: its banner, then the wrong passwords.
        Lines log = test::UnscrambledLines(box.Read(kScrambledLog));
        auto banner =
            std::find(log.rbegin(), log.rend(), "-== Program Started on 3/7/2003 - 9:5 ==-");
        ASSERT_NE(banner, log.rend());
        Lines after(banner.base(), log.end());
        after.resize(std::min(after.size(), logged.size()));
        EXPECT_EQ(after, logged);
    }
}

}  // namespace
}  // namespace qv

// quorvex.exe itself, as a process of its own, driven from outside through its windows as a
// user would: a whole first run (disclaimer, new password, add, remove, save, the log, the
// close box) and a second start that asks for the password. Its files must then hold what the
// same steps through the headless toolkit leave, but for the times in the log and the salted
// password hash.
#include "ProgramProcess.h"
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
using test::ActiveWindowOf;
using test::ClassOf;
using test::MessageText;
using test::ProgramRun;
using test::Sandbox;
using test::TemplateOf;
using test::TextOf;
using test::TypeInto;

constexpr const char* kHosts = "127.0.0.1 localhost\r\n0.0.0.0 ads.example\r\n";
constexpr const char* kPassword = "c0rrect horse";
constexpr const char* kUrl = "https://www.Blocked.Example/page?x=1";
constexpr const char* kDescription = "seen in a mail";
constexpr const char* kScrambledLog = "C:\\Windows\\System32\\Quorvexlog.cpt";
constexpr DWORD kWait = 30000;
constexpr const char* kTakesEffect =
    "Changes will take effect the next time you start this program.";

// What a window is, for a failure message: a dialog of ours, a message box with its text, or
// the main window.
std::string Describe(HWND window) {
    if (window == nullptr) {
        return "no window";
    }
    if (ClassOf(window) != "#32770") {
        return ClassOf(window) + " \"" + TextOf(window) + "\"";
    }
    if (int id = TemplateOf(window)) {
        return "dialog " + std::to_string(id);
    }
    return "message box \"" + MessageText(window) + "\"";
}

// A click the program handles in its own time: a modal window it opens must not hold the
// test's thread.
void PostClick(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    ASSERT_NE(button, nullptr) << "no button " << id << " in " << Describe(dialog);
    PostMessageA(button, BM_CLICK, 0, 0);
}

// Waits until `done` holds, or the program has had its time.
template <typename Condition>
bool WaitFor(Condition done) {
    return test::WaitFor(done, kWait);
}

// The user at one run of quorvex.exe: waits for each window the program opens next.
class RemoteUser {
public:
    explicit RemoteUser(ProgramRun& run) : run(run) {}

    // The next dialog, which must be `templateId`.
    HWND Dialog(int templateId) {
        HWND window = Next(
            [templateId](HWND w) { return ClassOf(w) == "#32770" && TemplateOf(w) == templateId; });
        EXPECT_NE(window, nullptr)
            << "expected dialog " << templateId << ", found "
            << Describe(ActiveWindowOf(run.Id(), nullptr, 0)) << "; exit " << run.Wait(0);
        return window;
    }

    // The next message box, whose text must contain `text`.
    HWND Message(const std::string& text) {
        HWND window = Next([&text](HWND w) {
            return ClassOf(w) == "#32770" && TemplateOf(w) == 0 &&
                   Describe(w).find(text) != std::string::npos;
        });
        EXPECT_NE(window, nullptr) << "expected a message box \"" << text << "\", found "
                                   << Describe(ActiveWindowOf(run.Id(), nullptr, 0));
        return window;
    }

    // The main window, once no dialog is in front of it: the form inside it.
    HWND Form() {
        HWND window = Next([](HWND w) { return ClassOf(w) == "QuorvexFrame"; });
        EXPECT_NE(window, nullptr)
            << "expected the main window, found " << Describe(ActiveWindowOf(run.Id(), nullptr, 0))
            << "; exit " << run.Wait(0);
        if (window == nullptr) {
            return nullptr;
        }
        frame = window;
        return FindWindowExA(window, nullptr, "#32770", nullptr);
    }

    // Past the disclaimer, which every start shows first.
    bool AcceptDisclaimer() {
        HWND disclaimer = Dialog(res::kDisclaimerDialog);
        if (disclaimer != nullptr) {
            PostClick(disclaimer, res::kIdOk);
        }
        return disclaimer != nullptr;
    }

    // The main window's close box, and then the program's end.
    void CloseAndExpectTheEnd() {
        PostMessageA(frame, WM_CLOSE, 0, 0);
        EXPECT_EQ(run.Wait(), 0u) << "a window is left: "
                                  << Describe(ActiveWindowOf(run.Id(), nullptr, 0));
    }

    HWND frame = nullptr;

private:
    // The window in front once it is not the one acted on last and `wanted` holds for it;
    // null when none came in time.
    template <typename Wanted>
    HWND Next(Wanted wanted) {
        HWND window = nullptr;
        const bool came = WaitFor([&] {
            window = ActiveWindowOf(run.Id(), nullptr, 0);
            return window != nullptr && window != previous && wanted(window);
        });
        if (!came) {
            return nullptr;
        }
        previous = window;
        return window;
    }

    ProgramRun& run;
    HWND previous = nullptr;
};

int Count(HWND list) {
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

// A mouse click on line `line` of a list box scrolled to its top.
void ClickLine(HWND list, int line) {
    SendMessageA(list, LB_SETTOPINDEX, 0, 0);
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const LPARAM at = MAKELPARAM(8, line * height + height / 2);
    PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(list, WM_LBUTTONUP, 0, at);
}

// The first run through quorvex.exe's windows.
void FirstRunThroughTheProgram(const std::string& root) {
    ProgramRun run("--root \"" + root + "\"", "");
    ASSERT_TRUE(run.started) << test::ProgramPath();
    RemoteUser user(run);
    ASSERT_TRUE(user.AcceptDisclaimer());
    HWND newPassword = user.Dialog(res::kNewPasswordDialog);
    ASSERT_NE(newPassword, nullptr);
    TypeInto(newPassword, res::kNewPasswordEdit, kPassword);
    TypeInto(newPassword, res::kConfirmPasswordEdit, kPassword);
    PostClick(newPassword, res::kIdOk);

    HWND form = user.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(TextOf(user.frame), "Quorvex - Quorvex");
    HWND list = GetDlgItem(form, res::kRestrictionList);
    HWND save = GetDlgItem(form, res::kSaveButton);
    EXPECT_EQ(Count(list), 2);
    EXPECT_FALSE(IsWindowEnabled(save));

    PostClick(form, res::kAddButton);
    HWND entry = user.Dialog(res::kNewRestrictionDialog);
    ASSERT_NE(entry, nullptr);
    // Ticked at first run: a click, and the Add lists the name typed alone.
    EXPECT_EQ(SendMessageA(GetDlgItem(entry, res::kWholeSiteCheck), BM_GETCHECK, 0, 0),
              BST_CHECKED);
    PostClick(entry, res::kWholeSiteCheck);
    TypeInto(entry, res::kUrlEdit, kUrl);
    TypeInto(entry, res::kDescriptionEdit, kDescription);
    PostClick(entry, res::kIdOk);
    ASSERT_EQ(user.Form(), form);
    EXPECT_TRUE(WaitFor([&] { return Count(list) == 3; })) << Count(list);
    EXPECT_TRUE(IsWindowEnabled(save));
    EXPECT_EQ(SendMessageA(list, LB_GETCURSEL, 0, 0), 2) << "the new line is selected";

    // The second line (ads.example) away, by the mouse and the Remove button.
    ClickLine(list, 1);
    EXPECT_TRUE(WaitFor([&] { return SendMessageA(list, LB_GETCURSEL, 0, 0) == 1; }));
    PostClick(form, res::kRemoveButton);
    EXPECT_TRUE(WaitFor([&] { return Count(list) == 2; })) << Count(list);

    PostClick(form, res::kSaveButton);
    EXPECT_TRUE(WaitFor([&] { return !IsWindowEnabled(save); })) << "the save did not end";
    HWND viewLog = GetDlgItem(form, res::kViewLogButton);
    PostClick(form, res::kViewLogButton);
    EXPECT_TRUE(WaitFor([&] { return TextOf(viewLog) == "Close Log File"; })) << TextOf(viewLog);
    // Created, the banner, the record made from the file as found, added, removed,
    // refreshed.
    EXPECT_EQ(Count(list), 6);

    // From the menu: Options, where the password becomes required at the start.
    PostMessageA(user.frame, WM_COMMAND, MAKEWPARAM(res::kCmdOptions, 0), 0);
    HWND options = user.Dialog(res::kOptionsDialog);
    ASSERT_NE(options, nullptr);
    PostClick(options, res::kRequirePasswordCheck);
    PostClick(options, res::kIdOk);
    HWND takesEffect = user.Message(kTakesEffect);
    ASSERT_NE(takesEffect, nullptr);
    EXPECT_EQ(TextOf(takesEffect), "Quorvex");
    PostClick(takesEffect, IDOK);
    ASSERT_EQ(user.Form(), form);

    user.CloseAndExpectTheEnd();
}

// The second start: the password before the main window, which shows the saved list.
void SecondStartThroughTheProgram(const std::string& root) {
    ProgramRun run("--root \"" + root + "\"", "");
    ASSERT_TRUE(run.started);
    RemoteUser user(run);
    ASSERT_TRUE(user.AcceptDisclaimer());
    HWND password = user.Dialog(res::kPasswordDialog);
    ASSERT_NE(password, nullptr);
    TypeInto(password, res::kPasswordEdit, kPassword);
    PostClick(password, res::kPasswordOk);
    HWND form = user.Form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Count(GetDlgItem(form, res::kRestrictionList)), 2);
    user.CloseAndExpectTheEnd();
}

// The same two runs through the headless toolkit.
void BothRunsHeadless(Platform& platform) {
    bool registry = false;
    {
        HeadlessToolkit ui;
        InProcessInstanceGuard guard(registry);
        ui.Expect(res::kDisclaimerDialog, {H::Click(res::kIdOk)});
        ui.Expect(res::kNewPasswordDialog,
                  {H::Type(res::kNewPasswordEdit, kPassword),
                   H::Type(res::kConfirmPasswordEdit, kPassword), H::Click(res::kIdOk)});
        ui.Expect(res::kNewRestrictionDialog,
                  {test::NameTypedOnly(), H::Type(res::kUrlEdit, kUrl),
                   H::Type(res::kDescriptionEdit, kDescription), H::Click(res::kIdOk)});
        ui.Expect(res::kOptionsDialog,
                  {H::Click(res::kRequirePasswordCheck), H::Click(res::kIdOk)});
        ui.mainScript = {
            [](FormView& view) { view.Click(res::kAddButton); },
            [](FormView& view) {
                view.Controls().List(res::kRestrictionList)->Select(1);
                view.Click(res::kRemoveButton);
            },
            [](FormView& view) { view.Click(res::kSaveButton); },
            [](FormView& view) { view.Click(res::kViewLogButton); },
            [](FormView& view) { view.Click(res::kCmdOptions); },
            [&ui](FormView&) { ui.ClickMainCloseBox(); },
        };
        CQuorvexApp app(ui, platform, guard);
        EXPECT_EQ(app.Run(), 0);
        EXPECT_TRUE(ui.errors.empty()) << ::testing::PrintToString(ui.errors);
    }
    HeadlessToolkit ui;
    InProcessInstanceGuard guard(registry);
    ui.Expect(res::kDisclaimerDialog, {H::Click(res::kIdOk)});
    ui.Expect(res::kPasswordDialog,
              {H::Type(res::kPasswordEdit, kPassword), H::Click(res::kPasswordOk)});
    ui.mainScript = {[&ui](FormView&) { ui.ClickMainCloseBox(); }};
    CQuorvexApp app(ui, platform, guard);
    EXPECT_EQ(app.Run(), 0);
    EXPECT_TRUE(ui.errors.empty()) << ::testing::PrintToString(ui.errors);
}

// The lines of a scrambled file, unscrambled, the password's salt and hash left out.
Lines Unscrambled(const std::string& scrambled) {
    Lines lines = test::UnscrambledLines(scrambled);
    for (std::string& line : lines) {
        if (line.rfind("Password=", 0) == 0) {
            line = "Password=" + line.substr(9, line.find('$') - 9 + 1) + "<hash>";
        }
    }
    return lines;
}

// The lines of the scrambled log, each run of digits (a date, a time) as "#".
Lines LogWithoutTimes(const std::string& scrambled) {
    Lines lines;
    for (const std::string& line : Unscrambled(scrambled)) {
        std::string masked;
        for (char c : line) {
            if (c < '0' || c > '9') {
                masked += c;
            } else if (masked.empty() || masked.back() != '#') {
                masked += '#';
            }
        }
        lines.push_back(masked);
    }
    return lines;
}

TEST(Win32Program, FirstRunAndSecondStartThroughTheRealProgramLeaveTheHeadlessFiles) {
    test::Watchdog watchdog(240);
    Sandbox program(kHosts);
    Sandbox headless(kHosts);
    FirstRunThroughTheProgram(program.root.String());
    SecondStartThroughTheProgram(program.root.String());
    BothRunsHeadless(headless.platform);

    EXPECT_EQ(program.Read(kHostsPath), "127.0.0.1 localhost\r\n0.0.0.0 www.blocked.example\r\n");
    EXPECT_EQ(program.Read(kHostsPath), headless.Read(kHostsPath));
    const Lines log = LogWithoutTimes(program.Read(kScrambledLog));
    EXPECT_EQ(log, LogWithoutTimes(headless.Read(kScrambledLog)));
    EXPECT_EQ(std::count(log.begin(), log.end(), "-== Program Started on #/#/# - #:# ==-"), 2)
        << ::testing::PrintToString(log);
    // The program's window place is kept besides.
    Lines settings = Unscrambled(program.Read(settings::kScrambledPath));
    EXPECT_TRUE(test::DropWindowPlace(settings));
    EXPECT_EQ(settings, Unscrambled(headless.Read(settings::kScrambledPath)));
    for (const char* line : {"Set=1", "ReqPass=1", "Password=pbkdf2-sha256$<hash>",
                             "[www.Blocked.Example]", "Desc=seen in a mail"}) {
        EXPECT_NE(std::find(settings.begin(), settings.end(), line), settings.end())
            << line << " in " << ::testing::PrintToString(settings);
    }
    // The real program also leaves the file whose lock is its single-instance block; the
    // headless flow has an in-process guard.
    std::vector<std::string> expected = headless.FileNames();
    expected.push_back("var\\lib\\quorvex\\Quorvex.lock");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(program.FileNames(), expected);
}

}  // namespace
}  // namespace qv

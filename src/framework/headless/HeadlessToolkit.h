#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/Dialog.h"
#include "framework/FormView.h"
#include "framework/Toolkit.h"

namespace qv {

// A toolkit without a display, for tests: windows live in memory and the user is a script.
// A test queues, per dialog, what the user does when it opens, and the answers to message
// boxes. Every dialog and message box is recorded in order. An unexpected dialog, a dialog
// the script leaves open, or an unanswered question is an error (see `errors`).
class HeadlessToolkit : public Toolkit {
public:
    using Step = std::function<void(Dialog&)>;

    // What the user does when dialog `templateId` opens next.
    void Expect(int templateId, std::vector<Step> steps);
    // The same, ahead of everything already expected.
    void ExpectFirst(int templateId, std::vector<Step> steps);
    // The answer to the next message box (kIdYes, kIdNo, kIdCancel, kIdOk).
    void Answer(int answer) { answers.push_back(answer); }
    // What the user picks in the next file dialog (open or save); nothing: cancelled.
    void AnswerFile(std::optional<std::string> path) { fileAnswers.push_back(std::move(path)); }

    // Steps.
    static Step Type(int id, std::string text);
    static Step Click(int id);
    static Step Enter();
    static Step Escape();
    static Step CloseBox();
    // A check on the dialog's state at this point of the script.
    static Step Check(std::function<void(Dialog&)> check) { return check; }

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    int RunModal(Dialog& dialog) override;
    // Waits for real (the work runs on its thread), unless the script lets the time run out.
    bool WaitUntil(const std::function<bool()>& done, int limitMilliseconds) override;
    void CreateMainWindow(FormView& view, const std::string& caption) override;
    void SetMainCaption(const std::string& caption) override { mainCaption = caption; }
    void ShowMainWindow() override;
    int RunMessageLoop() override;
    void PostQuit(int exitCode) override;
    bool QuitRequested() const override { return quitPosted; }
    void CloseMainWindow() override;
    // Recorded as "open file: caption" and "save file: caption"; an unanswered one is an error.
    std::optional<std::string> AskOpenFileName(const std::string& caption) override;
    std::optional<std::string> AskSaveFileName(const std::string& caption) override;
    // The user clicks the main window's close box: the view is asked first and may keep the
    // window open.
    void ClickMainCloseBox();
    // The user presses a key with modifiers (km::) on the main window: the shortcut table
    // turns it into its command, as Windows does, whether or not the view acts on it. False
    // when the table has no such key.
    bool PressKey(unsigned virtualKey, unsigned modifiers);
    // The user types `keys` quickly into list box `id` of the main window: the selection
    // jumps to the next line, after the selected one and going round, whose searched part
    // starts with them (the list's type-ahead).
    void TypeInList(int id, const std::string& keys);

    // The main window's place: none until it is given one (restored from the settings, or
    // moved by a script). Pixels at the fixed base units (6 x 13), with no frame of its own,
    // so its least size is its template's.
    std::optional<WindowPlacement> MainWindowPlacement() const override { return placement; }
    void PlaceMainWindow(const WindowPlacement& wanted) override;
    // The user drags the main window to `left`, `top` and its edges to `width` x `height`:
    // it stops at its least size.
    void MoveMainWindow(int left, int top, int width, int height);
    // The user maximises the main window, or restores it to its normal place.
    void MaximiseMainWindow(bool maximised);
    int MinimumWidth() const;
    int MinimumHeight() const;
    // Where control `id` of the main window is at the window's size now (maximised: its
    // screen's work area); all zero for an unknown id.
    PixelRect MainControlRect(int id) const;
    // The screens' work areas, the primary's first.
    std::vector<PixelRect> screens{{0, 0, 1024, 768}};

    // Everything shown, in order: "dialog 131", "message: text | caption | style",
    // "main window shown", "quit 0", "main window closed".
    std::vector<std::string> transcript;
    std::vector<std::string> errors;
    std::string mainCaption;
    FormView* mainView = nullptr;
    bool mainVisible = false;
    bool quitPosted = false;
    int exitCode = 0;
    // The next waits run out of time at once, as if their limit had passed (a test's clock),
    // unless their work is done already.
    bool waitsRunOut = false;
    // What the user does in the dialog in front while the next wait runs (once).
    std::vector<Step> duringNextWait;
    // Commands the message loop feeds to the main view, in order, before it ends.
    std::vector<std::function<void(FormView&)>> mainScript;

private:
    std::optional<WindowPlacement> placement;

    struct Expected {
        int templateId;
        std::vector<Step> steps;
    };
    std::deque<Expected> expected;
    std::deque<int> answers;
    std::vector<Dialog*> openDialogs;
    std::deque<std::optional<std::string>> fileAnswers;

    std::optional<std::string> FileAnswer(const std::string& what);
};

std::string DescribeMessage(const std::string& text, const std::string& caption, unsigned style);

}  // namespace qv

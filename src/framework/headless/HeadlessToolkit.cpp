/*
 * Plays the part of a windowing toolkit in tests. Dialogs, message boxes and file dialogs take
 * their outcomes from queues the test fills beforehand, each consumed front first, and every event
 * is appended to transcript. A missing or mismatched entry is recorded in errors, and a No, Cancel
 * or empty result is returned so the program under test keeps running. The main window is only
 * state: a view pointer, a visibility flag and an optional placement, sized in pixels from its
 * template at fixed 6 x 13 base units. RunMessageLoop replays mainScript against the view until
 * quit is posted or the window closes.
 */
#include "framework/headless/HeadlessToolkit.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "framework/ListSearch.h"
#include "framework/Template.h"
#include "framework/WindowLayout.h"

namespace qv {

std::string DescribeMessage(const std::string& text, const std::string& caption, unsigned style) {
    return "message: " + text + " | " + caption + " | " + std::to_string(style);
}

void HeadlessToolkit::Expect(int templateId, std::vector<Step> steps) {
    expected.push_back({templateId, std::move(steps)});
}

void HeadlessToolkit::ExpectFirst(int templateId, std::vector<Step> steps) {
    expected.push_front({templateId, std::move(steps)});
}

HeadlessToolkit::Step HeadlessToolkit::Type(int id, std::string text) {
    return [id, text](Dialog& d) { d.Type(id, text); };
}

HeadlessToolkit::Step HeadlessToolkit::Click(int id) {
    return [id](Dialog& d) { d.Click(id); };
}

HeadlessToolkit::Step HeadlessToolkit::Enter() {
    return [](Dialog& d) { d.PressEnter(); };
}

HeadlessToolkit::Step HeadlessToolkit::Escape() {
    return [](Dialog& d) { d.PressEscape(); };
}

HeadlessToolkit::Step HeadlessToolkit::CloseBox() {
    return [](Dialog& d) { d.CloseBox(); };
}

// Queued answers are used in order whatever the style. Only when none is queued does the style
// matter: a yes/no or yes/no/cancel question is an error and gets No or Cancel, and any other box
// gets Ok.
int HeadlessToolkit::MessageBox(const std::string& text, const std::string& caption,
                                unsigned style) {
    transcript.push_back(DescribeMessage(text, caption, style));
    if (!answers.empty()) {
        int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    unsigned buttons = style & kMbButtonMask;
    if (buttons == kMbYesNo || buttons == kMbYesNoCancel) {
        errors.push_back("unanswered question: " + text);
        return buttons == kMbYesNo ? kIdNo : kIdCancel;
    }
    return kIdOk;
}

// A queued nullopt is returned as a cancel without error; only an empty queue is recorded as an
// error.
std::optional<std::string> HeadlessToolkit::FileAnswer(const std::string& what) {
    transcript.push_back(what);
    if (fileAnswers.empty()) {
        errors.push_back("unanswered " + what);
        return std::nullopt;
    }
    std::optional<std::string> answer = std::move(fileAnswers.front());
    fileAnswers.pop_front();
    return answer;
}

std::optional<std::string> HeadlessToolkit::AskOpenFileName(const std::string& caption) {
    return FileAnswer("open file: " + caption);
}

std::optional<std::string> HeadlessToolkit::AskSaveFileName(const std::string& caption) {
    return FileAnswer("save file: " + caption);
}

int HeadlessToolkit::RunModal(Dialog& dialog) {
    int id = dialog.TemplateId();
    transcript.push_back("dialog " + std::to_string(id));
    // Only the front script is matched. A dialog with another template id is refused with Cancel,
    // and the script stays queued for a later dialog.
    if (expected.empty() || expected.front().templateId != id) {
        errors.push_back("unexpected dialog " + std::to_string(id));
        return kIdCancel;
    }
    // The script leaves the queue before any step runs, so a step that opens a nested modal dialog
    // meets the next expected script rather than this one.
    std::vector<Step> steps = std::move(expected.front().steps);
    expected.pop_front();
    dialog.Open();
    // Kept on openDialogs while its steps run, so WaitUntil called from within a step acts on this
    // dialog; it is popped once the script ends.
    openDialogs.push_back(&dialog);
    dialog.Shown();
    for (Step& step : steps) {
        if (!dialog.IsOpen()) {
            errors.push_back("dialog " + std::to_string(id) + " closed before its script ended");
            break;
        }
        step(dialog);
    }
    openDialogs.pop_back();
    // A script that ends with the dialog still open is an error; ending it with Cancel gives
    // Result a value to return.
    if (dialog.IsOpen()) {
        errors.push_back("dialog " + std::to_string(id) + " left open by its script");
        dialog.EndDialog(kIdCancel);
    }
    return dialog.Result();
}

bool HeadlessToolkit::WaitUntil(const std::function<bool()>& done, int limitMilliseconds) {
    transcript.push_back("wait " + std::to_string(limitMilliseconds) + " ms");
    // The steps are moved out and the member cleared before they run, so steps queued during this
    // wait wait for the next one. They act only on the innermost open dialog and are dropped when
    // none is open.
    std::vector<Step> steps = std::move(duringNextWait);
    duringNextWait.clear();
    if (!openDialogs.empty()) {
        Dialog& front = *openDialogs.back();
        for (Step& step : steps) {
            if (front.IsOpen()) {
                step(front);
            }
        }
    }
    // With waitsRunOut there is no waiting: a single call to done() decides the result.
    if (waitsRunOut) {
        return done();
    }
    const auto end =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
    // Polls done every millisecond on the steady clock until it holds or the limit passes; a limit
    // of 0 or less still checks done once.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void HeadlessToolkit::CreateMainWindow(FormView& view, const std::string& caption) {
    mainView = &view;
    mainCaption = caption;
}

void HeadlessToolkit::ShowMainWindow() {
    mainVisible = true;
    transcript.push_back("main window shown");
}

namespace {

// The base units of a toolkit without the dialog font: the fixed 6 x 13.
int PixelsX(int units) {
    return DialogUnits{}.X(units);
}
int PixelsY(int units) {
    return DialogUnits{}.Y(units);
}

}  // namespace

// The template's width at the fixed units, or 0 before a main window exists. Example: 200 units
// give 200 * 6 / 4 = 300 pixels.
int HeadlessToolkit::MinimumWidth() const {
    return mainView != nullptr ? PixelsX(mainView->Controls().Template().cx) : 0;
}

int HeadlessToolkit::MinimumHeight() const {
    return mainView != nullptr ? PixelsY(mainView->Controls().Template().cy) : 0;
}

void HeadlessToolkit::PlaceMainWindow(const WindowPlacement& wanted) {
    placement = FitOnScreens(wanted, screens, MinimumWidth(), MinimumHeight());
}

void HeadlessToolkit::MoveMainWindow(int left, int top, int width, int height) {
    // A move keeps the maximised flag it had and clamps only to the least size, never to a screen.
    const bool maximised = placement && placement->maximized;
    placement = WindowPlacement{left, top, std::max(width, MinimumWidth()),
                                std::max(height, MinimumHeight()), maximised};
}

void HeadlessToolkit::MaximiseMainWindow(bool maximised) {
    if (!placement) {
        // Maximising before any placement starts from one at the origin with the least size, so
        // restoring afterwards still has a normal place.
        placement = WindowPlacement{0, 0, MinimumWidth(), MinimumHeight(), false};
    }
    placement->maximized = maximised;
}

PixelRect HeadlessToolkit::MainControlRect(int id) const {
    if (mainView == nullptr) {
        return {};
    }
    const ControlState* c = mainView->Controls().Find(id);
    if (c == nullptr) {
        return {};
    }
    int width = MinimumWidth();
    int height = MinimumHeight();
    // Maximised, the size is the primary work area's, taken only when screens exist; otherwise the
    // placed size counts, or the least size before any placement.
    if (placement && placement->maximized && !screens.empty()) {
        width = screens.front().cx;
        height = screens.front().cy;
    } else if (placement) {
        width = placement->width;
        height = placement->height;
    }
    const ControlTemplate& t = *c->source;
    // Growth is measured from the least size, which is the template's own size. Anchored clamps
    // negative growth to zero, so a smaller window leaves controls at their template places.
    return Anchored({PixelsX(t.x), PixelsY(t.y), PixelsX(t.cx), PixelsY(t.cy)}, t.anchor,
                    width - MinimumWidth(), height - MinimumHeight());
}

int HeadlessToolkit::RunMessageLoop() {
    // A quit posted before the loop starts skips the script. Otherwise the loop stops after the
    // first command that posts quit or hides the main window.
    if (!quitPosted && mainView != nullptr) {
        for (auto& command : mainScript) {
            command(*mainView);
            if (quitPosted || !mainVisible) {
                break;
            }
        }
    }
    return exitCode;
}

void HeadlessToolkit::PostQuit(int code) {
    // Only the first quit counts: its code is kept and later calls change nothing.
    if (!quitPosted) {
        quitPosted = true;
        exitCode = code;
        transcript.push_back("quit " + std::to_string(code));
    }
}

void HeadlessToolkit::ClickMainCloseBox() {
    if (mainVisible && (mainView == nullptr || mainView->CanClose())) {
        CloseMainWindow();
    }
}

bool HeadlessToolkit::PressKey(unsigned virtualKey, unsigned modifiers) {
    // A matching shortcut reports true even when the window is hidden or has no view, and then
    // nothing is clicked.
    for (const Accelerator& a : MainAccelerators()) {
        if (a.virtualKey == virtualKey && a.modifiers == modifiers) {
            if (mainVisible && mainView != nullptr) {
                mainView->Click(a.command);
            }
            return true;
        }
    }
    return false;
}

void HeadlessToolkit::TypeInList(int id, const std::string& keys) {
    if (!mainVisible || mainView == nullptr) {
        return;
    }
    ControlState* c = mainView->Controls().Find(id);
    if (c == nullptr || c->list == nullptr || !c->enabled || keys.empty()) {
        return;
    }
    // The search starts at the line after the selection, and the selection stays as it was when no
    // line matches.
    int line = FindLineStartingWith(*c->list, keys, LineAfterSelection(*c->list));
    if (line != kNoLine) {
        c->list->Select(line);
    }
}

void HeadlessToolkit::CloseMainWindow() {
    if (mainVisible) {
        mainVisible = false;
        transcript.push_back("main window closed");
    }
}

}  // namespace qv

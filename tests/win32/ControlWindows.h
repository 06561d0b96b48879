#pragma once

#include "framework/win32/WinApi.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Canvas.h"
#include "framework/ControlSet.h"
#include "platform/Shell.h"
#include "support/RecordingMessageBoxes.h"
#include "ui/ShadedButton.h"
#include "ui/WebLinkLabel.h"

namespace qv::test {

// A 32-bit top-down image in memory with a DC: what a window paints into with
// WM_PRINTCLIENT, read back exactly.
class Surface {
public:
    Surface(int width, int height, Colour background = Rgb(255, 255, 255));
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    HDC Dc() const { return dc; }
    int Width() const { return width; }
    int Height() const { return height; }
    Colour Pixel(int x, int y) const;
    // Row by row from the top, as RasterCanvas keeps its pixels.
    std::vector<Colour> Pixels() const;
    void Fill(Colour colour);
    // Copies what is on the screen at `window`'s client area.
    void CopyFromScreen(HWND window);

private:
    int width;
    int height;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
    uint32_t* bits = nullptr;
};

// Counts the shell's calls; Open answers openResult, the browser lookup fails.
class CountingShell : public Shell {
public:
    intptr_t Open(const std::string& target, int show) override {
        calls.push_back("open " + target + " " + std::to_string(show));
        return openResult;
    }
    long ReadBrowserCommand(std::string&) override {
        calls.push_back("lookup");
        return 2;
    }
    intptr_t RunBrowser(const std::string&, const std::string& target, int) override {
        calls.push_back("run " + target);
        return 2;
    }

    intptr_t openResult = 42;
    std::vector<std::string> calls;
};

// A real dialog (CreateDialogIndirectParamA, DefDlgProc) at a fixed place on the screen, on
// top, with two shaded buttons and a web link made as the toolkit makes them: a BUTTON with
// BS_OWNERDRAW and a STATIC with SS_NOTIFY, bound to their models through a ControlSet and
// DataExchange, then hosted. Its dialog procedure hands the custom control messages over
// and records the commands that reach it.
class ControlWindows {
public:
    static constexpr int kButton = 1001;
    static constexpr int kSecondButton = 1002;
    static constexpr int kLink = 1012;
    static constexpr int kLeft = 120;  // the dialog's client area on the screen
    static constexpr int kTop = 120;
    static constexpr int kButtonX = 16;
    static constexpr int kButtonY = 16;
    static constexpr int kButtonWidth = 120;
    static constexpr int kButtonHeight = 30;

    // `buttonCaption`: the first button's text; `linkFont`: given to the link as the
    // dialog gives its font to its controls (null: none).
    // `defaultButton`: the first button is the template's default push button.
    explicit ControlWindows(const std::string& buttonCaption = std::string(),
                            HFONT linkFont = nullptr, bool defaultButton = false);
    ~ControlWindows();
    ControlWindows(const ControlWindows&) = delete;
    ControlWindows& operator=(const ControlWindows&) = delete;

    HWND Dialog() const { return dialog; }
    HWND Button() const { return button; }
    HWND SecondButton() const { return secondButton; }
    HWND Link() const { return link; }

    ShadedButton& ButtonModel() { return buttonModel; }
    ShadedButton& SecondModel() { return secondModel; }
    WebLinkLabel& LinkModel() { return linkModel; }
    ControlSet& Controls() { return *controls; }

    // Clicks the toolkit heard of, per button.
    int clicks = 0;
    int secondClicks = 0;
    // Command ids that reached the dialog procedure unhandled.
    std::vector<int> commands;

    CountingShell shell;
    RecordingMessageBoxes messages;

private:
    static HWND AcquireDialog();
    static void ReleaseDialog(HWND dialog);
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    std::unique_ptr<DialogTemplate> source;
    std::unique_ptr<ControlSet> controls;
    ShadedButton buttonModel;
    ShadedButton secondModel;
    WebLinkLabel linkModel;
    HWND dialog = nullptr;
    HWND button = nullptr;
    HWND secondButton = nullptr;
    HWND link = nullptr;
};

// Runs the messages waiting for this thread.
void PumpMessages();
// Puts the pointer at `point` of `window`'s client area.
void PointAt(HWND window, int x, int y);
// Paints `window` into `surface` (WM_PRINTCLIENT) and returns its pixels.
std::vector<Colour> Print(HWND window, Surface& surface);
// How many pixels of `pixels` have `colour`.
int CountColour(const std::vector<Colour>& pixels, Colour colour);

}  // namespace qv::test

#pragma once

#include <windows.h>
// windows.h names MessageBoxA MessageBox, as a macro; the toolkit's own takes the name back.
// Included first, before any header that declares it.
#ifdef MessageBox
#undef MessageBox
#endif

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Toolkit.h"

namespace qv::win32 {

class ControlWindows;

// The Win32 front end: dialogs run by the dialog manager from in-memory templates made from
// the tables, message boxes, and the main frame with its menu, shortcuts and form.
class Win32Toolkit : public Toolkit {
public:
    Win32Toolkit();
    ~Win32Toolkit() override;
    Win32Toolkit(const Win32Toolkit&) = delete;
    Win32Toolkit& operator=(const Win32Toolkit&) = delete;

    int MessageBox(const std::string& text, const std::string& caption, unsigned style) override;
    int RunModal(Dialog& dialog) override;
    bool WaitUntil(const std::function<bool()>& done, int limitMilliseconds) override;
    void CreateMainWindow(FormView& view, const std::string& caption) override;
    void SetMainCaption(const std::string& caption) override;
    void ShowMainWindow() override;
    int RunMessageLoop() override;
    void PostQuit(int exitCode) override;
    bool QuitRequested() const override { return quitRequested; }
    void CloseMainWindow() override;
    uintptr_t MainWindowHandle() const override;
    void DestroyMainWindow() override;
    std::optional<WindowPlacement> MainWindowPlacement() const override;
    void PlaceMainWindow(const WindowPlacement& wanted) override;
    std::optional<std::string> AskOpenFileName(const std::string& caption) override;
    std::optional<std::string> AskSaveFileName(const std::string& caption) override;

    HWND Frame() const { return frame; }
    HWND Form() const { return form; }
    HACCEL Accelerators() const { return accelerators; }

    // Test hooks: called once a dialog is shown and its loop runs, and once the main window
    // is shown.
    std::function<void(HWND dialog, int templateId)> onDialogShown;
    std::function<void()> onMainWindowShown;

private:
    struct ModalContext;
    static INT_PTR CALLBACK ModalProc(HWND, UINT, WPARAM, LPARAM);
    static INT_PTR CALLBACK FormProc(HWND, UINT, WPARAM, LPARAM);
    static LRESULT CALLBACK FrameProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnFrameMessage(HWND, UINT, WPARAM, LPARAM);
    // The owner of a dialog or message box about to open: the window of ours in front, or the
    // main window once it shows.
    HWND Owner() const;
    // A later start asked this copy to come forward: the dialog in front (or the main
    // window) is activated with its focus control.
    void BringForward();
    // The normal place of `window` in screen coordinates, and whether it is maximised.
    static std::optional<WindowPlacement> PlacementOf(HWND window);

    FormView* view = nullptr;
    HWND frame = nullptr;
    HWND form = nullptr;
    HMENU menu = nullptr;
    HACCEL accelerators = nullptr;
    HICON icon = nullptr;
    bool ownIcon = false;
    std::unique_ptr<ControlWindows> formWindows;
    std::vector<ModalContext*> modals;  // the dialogs open, the innermost last
    bool quitRequested = false;
    int quitCode = 0;
    bool inLoop = false;
    // CloseMainWindow is closing the frame: the view is not asked again.
    bool closingByProgram = false;
    // The frame's least size (the form's template size): zero for a form that cannot grow.
    SIZE leastFrame{0, 0};
    bool showMaximised = false;  // the placement restored asks for a maximised window
    std::optional<WindowPlacement> lastPlacement;  // when the frame was destroyed
};

}  // namespace qv::win32

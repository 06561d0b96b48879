#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "framework/MessageBoxes.h"
#include "framework/WindowLayout.h"

namespace qv {

class Dialog;
class FormView;

// What a window system offers the program: modal dialogs, message boxes and the main window.
class Toolkit : public MessageBoxes {
public:
    // Shows `dialog` modally and runs until it ends; returns its result.
    virtual int RunModal(Dialog& dialog) = 0;

    // The main frame around `view`: caption, menu and shortcuts; hidden until shown.
    virtual void CreateMainWindow(FormView& view, const std::string& caption) = 0;
    virtual void SetMainCaption(const std::string& caption) = 0;
    virtual void ShowMainWindow() = 0;
    // Keeps the windows working (painted, and taking the user's input) until `done` holds or
    // `limitMilliseconds` pass, for work that runs on another thread; true when `done` held.
    // Anything may happen meanwhile: the caller's own dialog may be closed.
    virtual bool WaitUntil(const std::function<bool()>& done, int limitMilliseconds) = 0;

    // Runs the message loop until the main window closes or a quit is posted; the exit code.
    virtual int RunMessageLoop() = 0;
    virtual void PostQuit(int exitCode) = 0;
    // A quit was posted: the program is ending.
    virtual bool QuitRequested() const = 0;
    virtual void CloseMainWindow() = 0;
    // The main window's handle for the single-instance block; 0 while there is none.
    virtual uintptr_t MainWindowHandle() const { return 0; }
    // Lets go of the main window's widgets before the view they show is destroyed.
    virtual void DestroyMainWindow() {}

    // Where the main window is, or was when it closed: its normal place and whether it is
    // maximised. None while it has no place on a screen.
    virtual std::optional<WindowPlacement> MainWindowPlacement() const { return std::nullopt; }
    // Puts the hidden main window where `placement` says, brought onto a screen and to at
    // least its template's size; a maximised one shows maximised, its normal place under it.
    virtual void PlaceMainWindow(const WindowPlacement& placement) { (void)placement; }

    // The platform's file dialogs, over the active window: the path of the file the user
    // picked to read, or to write (a file that may not exist yet); nothing when cancelled.
    virtual std::optional<std::string> AskOpenFileName(const std::string& caption) {
        (void)caption;
        return std::nullopt;
    }
    virtual std::optional<std::string> AskSaveFileName(const std::string& caption) {
        (void)caption;
        return std::nullopt;
    }
};

}  // namespace qv

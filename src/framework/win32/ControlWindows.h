#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ControlSet.h"
#include "framework/WindowLayout.h"

namespace qv::win32 {

class ListWindow;

// The windows of one dialog or form, which the dialog manager made from its template, kept in
// step with its controls: changes made by the program reach the windows, user input reaches
// the controls.
class ControlWindows : public ControlObserver {
public:
    struct Events {
        std::function<void(int id)> clicked;
        std::function<void(int id, const std::string& text)> typed;
        std::function<void(int id, int line)> doubleClicked;
    };

    // `parent` is the dialog, its controls already created in template order.
    ControlWindows(ControlSet& controls, HWND parent, Events events);
    ~ControlWindows() override;
    ControlWindows(const ControlWindows&) = delete;
    ControlWindows& operator=(const ControlWindows&) = delete;

    // The window of control `id`, or nullptr.
    HWND Window(int id) const;
    // Moves the focus to the control the controls have focused.
    void ApplyFocus();

    // Parent messages: a control's notification, an item to draw or measure. True when
    // handled.
    bool OnCommand(WPARAM wParam, LPARAM lParam);
    bool OnDrawItem(const DRAWITEMSTRUCT& item);
    // A character typed in a list box (WM_CHARTOITEM): the line whose site name starts with
    // what was typed in quick succession, for the list box to select; -2 when there is none,
    // -1 when the list box is not one of ours.
    int OnCharToItem(HWND list, char typed);
    // The item height of an owner-drawn list: the dialog font's line height.
    static bool OnMeasureItem(HWND parent, MEASUREITEMSTRUCT& item);

    // The dialog's client area is `width` x `height` pixels now: the anchored controls
    // follow it from where the dialog manager laid them out.
    void FollowSize(int width, int height);

    void ControlChanged(const ControlState& control) override;
    void FocusChanged(int id) override;

private:
    struct Entry {
        ControlState* state;
        HWND window;
        bool hosted = false;
    };
    Entry* Find(int id);
    Entry* FindWindow(HWND window);
    void Apply(Entry& entry);
    // `window` lost the focus by being disabled or hidden: the next tab stop takes it.
    void MoveFocusOnFrom(HWND window);
    void DrawPicture(const Entry& entry, const DRAWITEMSTRUCT& item);

    ControlSet& controls;
    HWND parent;
    Events events;
    std::vector<Entry> entries;
    std::vector<std::unique_ptr<ListWindow>> lists;
    struct AnchoredWindow {
        HWND window;
        unsigned anchorBits;
        PixelRect laidOut;
    };
    std::vector<AnchoredWindow> anchored;
    int laidOutWidth = 0;
    int laidOutHeight = 0;
    std::vector<std::pair<int, HGDIOBJ>> images;  // control id, bitmap or icon
    bool applying = false;
    std::string typeAhead;  // the characters typed in a list so far
    DWORD lastTypedAt = 0;
};

}  // namespace qv::win32

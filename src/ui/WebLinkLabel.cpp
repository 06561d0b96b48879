/*
 * Makes a bound label control behave as a web link: a click opens its target through the shell,
 * falling back to the browser command, and the label is coloured by hover and visited state. The
 * host supplies the window operations and may be absent, so most methods do nothing until SetHost
 * gives one. Attach binds the control's state and SetHost then fits the window to the text and
 * loads the pointing cursor. While hovered, the label holds the pointer capture, so that a move
 * outside can be seen and end the hover.
 */
#include "ui/WebLinkLabel.h"

#include "framework/ControlSet.h"
#include "texts/Texts.h"

namespace qv {
namespace {

// What the codes of the shell's open and of running a command line directly mean.
const char* FailureText(int code) {
    // Any code not listed yields null, which ShowOpenFailure turns into the unknown-error text
    // carrying the number.
    switch (code) {
        case 0:
            return text::kLinkOutOfResources.data();
        case 2:
            return text::kLinkFileNotFound.data();
        case 3:
            return text::kLinkPathNotFound.data();
        case 5:
            return text::kLinkAccessDenied.data();
        case 8:
            return text::kLinkOutOfMemory.data();
        case 11:
            return text::kLinkBadExe.data();
        case 26:
            return text::kLinkSharingViolation.data();
        case 27:
            return text::kLinkBadAssociation.data();
        case 28:
            return text::kLinkDdeTimeout.data();
        case 29:
            return text::kLinkDdeFailed.data();
        case 30:
            return text::kLinkDdeBusy.data();
        case 31:
            return text::kLinkNoAssociation.data();
        case 32:
            return text::kLinkDllNotFound.data();
        default:
            return nullptr;
    }
}

}  // namespace

WebLinkLabel::WebLinkLabel(Shell& shell, MessageBoxes& messages)
    : shell(shell), messages(messages) {}

WebLinkLabel::~WebLinkLabel() {
    // The capture must not outlive the label.
    if (hovering && host != nullptr) {
        host->ReleaseCapture();
    }
}

void WebLinkLabel::Attach(ControlState& boundControl) {
    control = &boundControl;
    AttachToControl();
}

// Setting the same host keeps hover and capture as they are. On a switch, capture on the old host
// is released first, and the hover and font flags are reset because they belonged to that host.
void WebLinkLabel::SetHost(LinkHost* newHost) {
    if (newHost == host) {
        return;
    }
    if (host != nullptr && hovering) {
        host->ReleaseCapture();
    }
    host = newHost;
    hovering = false;
    labelFont = false;
    if (host != nullptr && control != nullptr) {
        host->UseOwnFont(underline);
        labelFont = true;
        FitWindowToText();
        LoadPointingCursor();
    }
}

// With no control attached, the text is empty, so fitting measures nothing.
std::string WebLinkLabel::Text() const {
    return control != nullptr ? control->text : std::string();
}

void WebLinkLabel::AttachToControl() {
    // Clicks always reach the model through its widget: there is no notify style to add.
    if (control == nullptr) {
        return;
    }
    // The target defaults to the control's text; conversely, a control with no text shows the
    // target, e.g. text "" and target "x" makes both "x".
    if (target.empty()) {
        target = control->text;
    }
    if (control->text.empty() && !target.empty()) {
        control->text = target;
        if (host != nullptr) {
            host->SetText(target);
        }
    }
    if (host != nullptr) {
        host->UseOwnFont(underline);
        labelFont = true;
    }
    FitWindowToText();
    LoadPointingCursor();
}

// Only the target changes; the displayed text stays the control's, and the window is refitted only
// if there is a host.
void WebLinkLabel::AssignTarget(const std::string& newTarget) {
    target = newTarget;
    if (host != nullptr) {
        FitWindowToText();
    }
}

void WebLinkLabel::MarkVisited(bool newVisited) {
    visited = newVisited;
    if (host != nullptr) {
        host->Repaint(false);
    }
}

// Example: a window 100 wide with text 60 wide and kCenter gives an inset of 20, so the width
// becomes 60; a height of 30 with text 15 and kVCenter gives an inset of 7, so the height becomes
// 16.
void WebLinkLabel::FitWindowToText() {
    if (host == nullptr || !fitToText) {
        return;
    }
    Rect rect = host->WindowRect();
    Size extent = host->TextExtent(Text(), underline);
    // Integer division truncates toward zero: a text larger than the window moves both
    // edges outwards by the same amount.
    if ((textFormat & dt::kVCenter) != 0) {
        int inset = (rect.Height() - extent.cy) / 2;
        rect.top += inset;
        rect.bottom -= inset;
    } else {
        rect.bottom = rect.top + extent.cy;
    }
    if ((textFormat & dt::kCenter) != 0) {
        int inset = (rect.Width() - extent.cx) / 2;
        rect.left += inset;
        rect.right -= inset;
    } else if ((textFormat & dt::kRight) != 0) {
        rect.left = rect.right - extent.cx;
    } else {
        rect.right = rect.left + extent.cx;
    }
    host->MoveWindow(rect);
}

// The cursor is loaded at most once; after that, pointerCursor stays set.
void WebLinkLabel::LoadPointingCursor() {
    if (pointerCursor || host == nullptr) {
        return;
    }
    pointerCursor = host->LoadPointingCursor();
}

// The shell's result counts as success only above 32 as an unsigned value. If the browser command
// cannot be read (a nonzero return), the shell's own failure code is kept.
intptr_t WebLinkLabel::OpenTarget(const std::string& openTarget, int show) {
    intptr_t result = shell.Open(openTarget, show);
    if (static_cast<uintptr_t>(result) > 32) {
        return result;
    }
    std::string command;
    if (shell.ReadBrowserCommand(command) != 0) {
        return result;
    }
    return shell.RunBrowser(command, openTarget, show);
}

void WebLinkLabel::ShowOpenFailure(int code) {
    const char* known = FailureText(code);
    messages.MessageBox(
        known != nullptr ? text::LinkNotOpened(known) : text::LinkUnknownError(code), std::string(),
        kMbOk | kMbIconExclamation);
}

// visited is overwritten by each click, so a failed click clears an earlier visit. The message is
// shown even without a host; only the sound needs one.
void WebLinkLabel::OnClick() {
    intptr_t result = OpenTarget(target, kShowNormal);
    visited = result > 32;
    if (visited) {
        MarkVisited(true);
        return;
    }
    if (host != nullptr) {
        host->PlayExclamation();
    }
    ShowOpenFailure(static_cast<int>(result));
}

// The first move only starts the hover (repaint and capture) and skips the bounds check. Later
// moves are tested against the window's size from the origin, e.g. x equal to the width counts as
// outside.
void WebLinkLabel::OnMouseMove(int x, int y) {
    if (host == nullptr) {
        return;
    }
    if (!hovering) {
        hovering = true;
        host->Repaint(true);
        host->SetCapture();
        return;
    }
    Rect window = host->WindowRect();
    bool inside = x >= 0 && y >= 0 && x < window.Width() && y < window.Height();
    if (!inside) {
        Leave();
    } else if (!host->HasCapture()) {
        // Something took the capture without telling us: take it back, or leaving the
        // label would go unseen and it would stay red.
        host->SetCapture();
    }
}

void WebLinkLabel::OnCaptureLost() {
    // A message box or another window took the pointer: the label is no longer hovered.
    if (hovering) {
        // The capture is already gone, so only the flag and the repaint remain to do.
        hovering = false;
        if (host != nullptr) {
            host->Repaint(true);
        }
    }
}

// Reached only from OnMouseMove after the host was checked.
void WebLinkLabel::Leave() {
    hovering = false;
    host->ReleaseCapture();
    host->Repaint(true);
}

// Returns whether the pointing cursor was shown, which needs both a loaded cursor and a host.
bool WebLinkLabel::OnSetCursor() {
    if (!pointerCursor || host == nullptr) {
        return false;
    }
    host->ShowPointingCursor();
    return true;
}

// Hover takes precedence over the visited state.
Colour WebLinkLabel::ColourForDrawing() const {
    if (hovering) {
        return hoverColour;
    }
    return visited ? visitedColour : linkColour;
}

// Draws over the whole canvas with the same textFormat used by FitWindowToText, so alignment
// matches the fitted window.
void WebLinkLabel::Draw(Canvas& canvas) const {
    Size size = canvas.Extent();
    canvas.DrawText(Text(), Rect{0, 0, size.cx, size.cy}, textFormat, ColourForDrawing(),
                    underline);
}

}  // namespace qv

#pragma once

#include "framework/win32/WinApi.h"

#include <functional>

#include "framework/win32/CustomWindowHost.h"
#include "ui/WebLinkLabel.h"

namespace qv::win32 {

// The window side of a web link label: an SS_NOTIFY static that still paints its own text,
// in the colour the model gives on WM_CTLCOLORSTATIC over a hollow brush (the parent shows
// through), in an underlined copy of its font that this host owns. The hand cursor, hover
// with capture and clicks (a left button released over the label) go to the model.
class Win32WebLink : public CustomWindowHost, public LinkHost {
public:
    explicit Win32WebLink(HWND window);
    ~Win32WebLink() override;

    void Bind(ControlState& control, std::function<void()> clicked) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Detach() override;

    WebLinkLabel* Model() const { return model; }
    HFONT OwnFont() const { return ownFont; }

    // LinkHost.
    Rect WindowRect() const override;
    void MoveWindow(const Rect& rect) override;
    void SetText(const std::string& text) override;
    void UseOwnFont(bool underline) override;
    Size TextExtent(const std::string& text, bool underline) override;
    void Repaint(bool now) override;
    bool HasCapture() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    bool LoadPointingCursor() override;
    void ShowPointingCursor() override;
    void PlayExclamation() override;

private:
    HFONT FontToCopy() const;

    WebLinkLabel* model = nullptr;
    HFONT ownFont = nullptr;
    HCURSOR hand = nullptr;  // shared, not destroyed
};

}  // namespace qv::win32

#pragma once

#include "framework/win32/WinApi.h"

#include <functional>

#include "framework/win32/CustomWindowHost.h"
#include "ui/ShadedButton.h"

namespace qv::win32 {

// The window side of a shaded button: a BS_OWNERDRAW button whose input goes to the model
// (which does the platform button's pushing, capture, focus and click itself) and whose
// face the model draws on WM_DRAWITEM, composed in a memory DC and copied in one BitBlt.
// To the dialog manager it is a push button, default or not (WM_GETDLGCODE, BM_SETSTYLE).
class Win32ShadedButton : public CustomWindowHost, public ShadedButtonHost {
public:
    explicit Win32ShadedButton(HWND window);
    ~Win32ShadedButton() override;

    void Bind(ControlState& control, std::function<void()> clicked) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    bool OnParentMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void Detach() override;

    ShadedButton* Model() const { return model; }
    // Shows the default look and answers DLGC_DEFPUSHBUTTON.
    bool IsDefault() const { return isDefault; }
    // The drawing state the model gets for the window as it is now.
    DrawItemState StateNow() const;

    // ShadedButtonHost.
    Size WindowSize() const override;
    SystemColours Colours() const override;
    bool IsPushed() const override { return pushed; }
    void SetPushed(bool value) override { pushed = value; }
    bool HasCapture() const override;
    void SetCapture() override;
    void ReleaseCapture() override;
    void TakeFocus() override;
    bool RequestLeaveNotification() override;
    bool CancelLeaveNotification() override;
    bool IsButtonAt(Point point) const override;
    std::optional<Point> PointerPosition() const override;
    void Repaint() override;
    void NotifyClick() override;
    std::vector<ShadedButton*> GroupButtons() override;
    void PostUncheck(ShadedButton& button) override;

private:
    void Draw(const DRAWITEMSTRUCT& item);
    void DrawPlain(HDC dc, const Rect& item);

    ShadedButton* model = nullptr;
    ControlState* control = nullptr;
    std::function<void()> clicked;
    bool pushed = false;
    bool isDefault = false;
    bool leaveRequested = false;
};

}  // namespace qv::win32

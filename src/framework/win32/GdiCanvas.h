#pragma once

#include "framework/win32/WinApi.h"

#include "framework/Canvas.h"

namespace qv::win32 {

// The desktop's 3D colours now (GetSysColor).
SystemColours DesktopColours();

// A canvas over a device context: the memory DC a custom control composes its face in.
// Every object it selects into the DC is selected out again before the call returns, and
// the DC's text colour, background mode and font are left as they were.
class GdiCanvas : public Canvas {
public:
    // `font`: the font text is drawn in; null: the desktop's default GUI font. The canvas
    // does not own it.
    GdiCanvas(HDC dc, Size extent, HFONT font = nullptr);
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    Size Extent() const override { return extent; }
    void FillRect(const Rect& rect, Colour colour) override;
    void PaintBitmap(const uint8_t* block, int x, int y) override;
    void FrameRect(const Rect& rect, Colour topLeft, Colour bottomRight) override;
    void DrawText(const std::string& text, const Rect& rect, unsigned format, Colour colour,
                  bool underline = false) override;
    Size TextExtent(const std::string& text, bool underline = false) override;

private:
    HDC dc;
    Size extent;
    HFONT font;
};

// A copy of `font` (null: the default GUI font) with the underline attribute as given; the
// caller deletes it. Null when the font cannot be made.
HFONT CreateUnderlinedFont(HFONT font, bool underline);

// Measures one line of text in `font` as DrawText shows it ("&" marks a mnemonic).
Size MeasureText(HDC dc, HFONT font, const std::string& text);

}  // namespace qv::win32

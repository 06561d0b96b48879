#include "framework/win32/GdiCanvas.h"

#include <cstring>

namespace qv::win32 {

// Our layout flags carry the values of the DT_ flags, so they go to DrawTextA as they are.
static_assert(dt::kLeft == DT_LEFT && dt::kCenter == DT_CENTER && dt::kRight == DT_RIGHT &&
              dt::kVCenter == DT_VCENTER && dt::kSingleLine == DT_SINGLELINE);

namespace {

HFONT DefaultFont() {
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

RECT ToRect(const Rect& r) {
    return RECT{r.left, r.top, r.right, r.bottom};
}

uint32_t Read32(const uint8_t* at) {
    uint32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

uint16_t Read16(const uint8_t* at) {
    uint16_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Selects a font for one drawing call and puts the previous one back.
class SelectedFont {
public:
    SelectedFont(HDC dc, HFONT font) : dc(dc), previous(SelectObject(dc, font)) {}
    ~SelectedFont() { SelectObject(dc, previous); }
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc;
    HGDIOBJ previous;
};

}  // namespace

SystemColours DesktopColours() {
    SystemColours c;
    c.face = GetSysColor(COLOR_BTNFACE);
    c.shadow = GetSysColor(COLOR_BTNSHADOW);
    c.darkShadow = GetSysColor(COLOR_3DDKSHADOW);
    c.light = GetSysColor(COLOR_3DLIGHT);
    c.highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    c.grayText = GetSysColor(COLOR_GRAYTEXT);
    c.buttonText = GetSysColor(COLOR_BTNTEXT);
    return c;
}

HFONT CreateUnderlinedFont(HFONT font, bool underline) {
    LOGFONTA description{};
    if (GetObjectA(font != nullptr ? font : DefaultFont(), sizeof description, &description) == 0) {
        return nullptr;
    }
    description.lfUnderline = underline ? TRUE : FALSE;
    return CreateFontIndirectA(&description);
}

Size MeasureText(HDC dc, HFONT font, const std::string& text) {
    SelectedFont selected(dc, font != nullptr ? font : DefaultFont());
    RECT r{0, 0, 0, 0};
    ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return {r.right - r.left, r.bottom - r.top};
}

GdiCanvas::GdiCanvas(HDC dc, Size extent, HFONT font)
    : dc(dc), extent(extent), font(font != nullptr ? font : DefaultFont()) {}

void GdiCanvas::FillRect(const Rect& rect, Colour colour) {
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        return;
    }
    // An opaque empty text fills with the background colour and needs no brush.
    const RECT r = ToRect(rect);
    const COLORREF previous = SetBkColor(dc, colour);
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
    SetBkColor(dc, previous);
}

void GdiCanvas::PaintBitmap(const uint8_t* block, int x, int y) {
    if (block == nullptr) {
        return;
    }
    const uint32_t headerSize = Read32(block);
    const auto width = static_cast<int32_t>(Read32(block + 4));
    const auto height = static_cast<int32_t>(Read32(block + 8));
    const uint16_t bits = Read16(block + 14);
    const uint32_t used = Read32(block + 32);
    if (headerSize < 40 || width <= 0 || height == 0) {
        return;
    }
    const uint32_t entries = bits <= 8 ? (used != 0 ? used : 1u << bits) : 0;
    const uint8_t* pixels = block + headerSize + 4 * entries;
    const DWORD rows = static_cast<DWORD>(height > 0 ? height : -height);
    // Unscaled, one pixel of the image to one pixel of the DC.
    SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(width), rows, 0, 0, 0, rows, pixels,
                      reinterpret_cast<const BITMAPINFO*>(block), DIB_RGB_COLORS);
}

void GdiCanvas::FrameRect(const Rect& r, Colour topLeft, Colour bottomRight) {
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    // Bottom and right last, as the desktop draws its edges: the top-right and bottom-left
    // corners take the bottom-right colour.
    FillRect({r.left, r.top, r.right, r.top + 1}, topLeft);
    FillRect({r.left, r.top, r.left + 1, r.bottom}, topLeft);
    FillRect({r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    FillRect({r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

void GdiCanvas::DrawText(const std::string& text, const Rect& rect, unsigned format, Colour colour,
                         bool underline) {
    HFONT underlined = underline ? CreateUnderlinedFont(font, true) : nullptr;
    {
        SelectedFont selected(dc, underlined != nullptr ? underlined : font);
        const COLORREF previousColour = SetTextColor(dc, colour);
        const int previousMode = SetBkMode(dc, TRANSPARENT);
        RECT r = ToRect(rect);
        // Without DT_NOPREFIX: "&" underlines the mnemonic letter.
        ::DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &r, format);
        SetBkMode(dc, previousMode);
        SetTextColor(dc, previousColour);
    }
    if (underlined != nullptr) {
        DeleteObject(underlined);
    }
}

Size GdiCanvas::TextExtent(const std::string& text, bool) {
    // The underline does not change the extent.
    return MeasureText(dc, font, text);
}

}  // namespace qv::win32

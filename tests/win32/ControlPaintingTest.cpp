// The custom controls on the screen: what the dialog shows is the models' drawing, and a
// thousand repaints leave no GDI object behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "framework/headless/RasterCanvas.h"
#include "framework/win32/GdiCanvas.h"
#include "win32/ControlWindows.h"

namespace qv::test {
namespace {

using CW = ControlWindows;

// The GDI objects this process holds. Wine does not count them (GetGuiResources answers
// 0): there the room left for new objects is measured instead, and one object more in use
// is one less free.
long LiveGdiObjects() {
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0) {
        return static_cast<long>(counted);
    }
    std::vector<HBRUSH> room;
    room.reserve(70000);
    while (room.size() < 1000000) {
        HBRUSH brush = CreateSolidBrush(Rgb(1, 2, 3));
        if (brush == nullptr) {
            break;
        }
        room.push_back(brush);
    }
    for (HBRUSH brush : room) {
        DeleteObject(brush);
    }
    return -static_cast<long>(room.size());
}

// Deleted after the windows that use it (declared before them).
struct OwnedFont {
    HFONT font;
    ~OwnedFont() { DeleteObject(font); }
};

void Redraw(HWND window) {
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Every way the controls paint: through the dialog's own painting, printed, hovered and
// left, pushed and popped out.
void PaintEveryWay(ControlWindows& w, Surface& buttonSurface, Surface& linkSurface) {
    SendMessageA(w.Button(), WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    SendMessageA(w.Button(), BM_SETSTATE, TRUE, 0);
    Redraw(w.Dialog());
    Print(w.Button(), buttonSurface);
    SendMessageA(w.Button(), BM_SETSTATE, FALSE, 0);
    SendMessageA(w.Button(), WM_MOUSELEAVE, 0, 0);
    SendMessageA(w.Link(), WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
    Print(w.Link(), linkSurface);
    SendMessageA(w.Link(), WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(-5), 2));
    Redraw(w.Dialog());
    Print(w.SecondButton(), buttonSurface);
}

TEST(ControlPainting, AThousandRepaintsAddNoGdiObjects) {
    SetCursorPos(0, 0);
    ControlWindows windows("&Add Restriction");
    Surface buttonSurface(CW::kButtonWidth, CW::kButtonHeight);
    Surface linkSurface(200, 20);
    // Caches of the system fill on the first paints.
    for (int i = 0; i < 20; ++i) {
        PaintEveryWay(windows, buttonSurface, linkSurface);
    }
    PumpMessages();
    const long before = LiveGdiObjects();
    for (int i = 0; i < 1000; ++i) {
        PaintEveryWay(windows, buttonSurface, linkSurface);
    }
    PumpMessages();
    const long after = LiveGdiObjects();
    // One object lost per repaint would be a thousand; allow the system a few of its own.
    EXPECT_LE(after - before, 10) << "before " << before << ", after " << after;
}

TEST(ControlPainting, TheScreenShowsTheButtonsAsTheirModelsDrawThem) {
    SetCursorPos(0, 0);
    // The font our dialog templates carry, 8 points at 96 dots per inch.
    const OwnedFont dialogFont{CreateFontA(-11, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                           ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                           DEFAULT_QUALITY, DEFAULT_PITCH, "MS Sans Serif")};
    ControlWindows windows("&Add Restriction", dialogFont.font);
    Redraw(windows.Dialog());
    PumpMessages();
    Surface screen(320, 160);
    screen.CopyFromScreen(windows.Dialog());

    RasterCanvas raster(CW::kButtonWidth, CW::kButtonHeight);
    DrawItemState state;
    state.item = {0, 0, CW::kButtonWidth, CW::kButtonHeight};
    windows.ButtonModel().Draw(raster, state, win32::DesktopColours());
    // The caption's columns aside (the real font against placeholder glyphs), pixel for
    // pixel.
    for (int y = 0; y < CW::kButtonHeight; ++y) {
        for (int x : {0, 1, 2, 3, 4, 5, CW::kButtonWidth - 2, CW::kButtonWidth - 1}) {
            ASSERT_EQ(screen.Pixel(CW::kButtonX + x, CW::kButtonY + y), raster.Pixel(x, y))
                << "at " << x << ", " << y;
        }
    }
    // The link's text in blue on the dialog's face.
    RECT link{};
    GetWindowRect(windows.Link(), &link);
    MapWindowPoints(nullptr, windows.Dialog(), reinterpret_cast<POINT*>(&link), 2);
    int blue = 0;
    for (int y = link.top; y < link.bottom; ++y) {
        for (int x = link.left; x < link.right; ++x) {
            blue += screen.Pixel(x, y) == WebLinkLabel::kLinkColour ? 1 : 0;
        }
    }
    EXPECT_GT(blue, 30);
    EXPECT_EQ(screen.Pixel(link.right + 2, link.top), GetSysColor(COLOR_BTNFACE));

    // QUORVEX_HOLD_MS keeps the dialog on the screen for a look (or a screenshot).
    if (const char* hold = std::getenv("QUORVEX_HOLD_MS")) {
        const DWORD until = GetTickCount() + static_cast<DWORD>(std::atoi(hold));
        while (static_cast<LONG>(until - GetTickCount()) > 0) {
            PumpMessages();
            Sleep(20);
        }
    }
}

}  // namespace
}  // namespace qv::test

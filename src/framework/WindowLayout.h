#pragma once

#include <vector>

#include "framework/Template.h"
#include "platform/WindowPlacement.h"

namespace qv {

// Dialog units to pixels, the Windows way: x * baseX / 4, y * baseY / 8 (a font's average
// character width and height; 6 x 13 where no font is measured).
struct DialogUnits {
    int baseX = 6;
    int baseY = 13;
    int X(int du) const { return du * baseX / 4; }
    int Y(int du) const { return du * baseY / 8; }
};

// A rectangle in pixels: its left, top, width and height.
struct PixelRect {
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool operator==(const PixelRect&) const = default;
};

// Where a control laid out at `laidOut` for its template's size goes once the window has
// grown by `grownX` and `grownY` pixels (never less than 0), as its anchor:: bits say.
PixelRect Anchored(const PixelRect& laidOut, unsigned anchorBits, int grownX, int grownY);

// `stored` made fit to show: at least `minWidth` x `minHeight`, no larger than the work area
// it lands on, and on a screen. One that lies off every work area in `workAreas` (the
// primary's first) is centred on the primary's. Without work areas it is left where it is.
WindowPlacement FitOnScreens(const WindowPlacement& stored, const std::vector<PixelRect>& workAreas,
                             int minWidth, int minHeight);

}  // namespace qv

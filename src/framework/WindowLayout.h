#pragma once

#include <vector>

#include "framework/Template.h"

namespace qv {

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

// The main window's place as the settings keep it: its normal position and size (in
// pixels, as the toolkit measures its window) and whether it is maximised.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

// `stored` made fit to show: at least `minWidth` x `minHeight`, no larger than the work area
// it lands on, and on a screen. One that lies off every work area in `workAreas` (the
// primary's first) is centred on the primary's. Without work areas it is left where it is.
WindowPlacement FitOnScreens(const WindowPlacement& stored, const std::vector<PixelRect>& workAreas,
                             int minWidth, int minHeight);

}  // namespace qv

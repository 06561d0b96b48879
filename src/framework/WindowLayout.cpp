/*
 * Lays out windows in pixels: whether a dialog template can grow at all, where an anchored control
 * goes once its window has grown past the template's size, and how a stored window placement is
 * fitted to the screens' work areas. FitOnScreens finds the work area that covers most of the
 * placement, caps the size at that area while keeping the least size, and moves only a window that
 * lands on no area.
 */
#include "framework/WindowLayout.h"

#include <algorithm>

namespace qv {

bool CanGrow(const DialogTemplate& t) {
    return std::any_of(t.controls.begin(), t.controls.end(),
                       [](const ControlTemplate& c) { return c.anchor != 0; });
}

PixelRect Anchored(const PixelRect& laidOut, unsigned anchorBits, int grownX, int grownY) {
    grownX = std::max(grownX, 0);
    grownY = std::max(grownY, 0);
    PixelRect r = laidOut;
    // Only the first matching horizontal bit acts, in the order stretch, move, then half-move.
    // Example: grownX 11 with kMoveHalfRight moves x by 11 / 2 = 5.
    if ((anchorBits & anchor::kStretchRight) != 0) {
        r.cx += grownX;
    } else if ((anchorBits & anchor::kMoveRight) != 0) {
        r.x += grownX;
    } else if ((anchorBits & anchor::kMoveHalfRight) != 0) {
        r.x += grownX / 2;
    }
    if ((anchorBits & anchor::kStretchBottom) != 0) {
        r.cy += grownY;
    } else if ((anchorBits & anchor::kMoveBottom) != 0) {
        r.y += grownY;
    }
    return r;
}

namespace {

bool Overlap(const PixelRect& a, const PixelRect& b) {
    return a.x < b.x + b.cx && b.x < a.x + a.cx && a.y < b.y + b.cy && b.y < a.y + a.cy;
}

// The work area holding most of `r`; none when it touches none.
const PixelRect* AreaOf(const PixelRect& r, const std::vector<PixelRect>& areas) {
    const PixelRect* best = nullptr;
    long long bestShare = 0;
    for (const PixelRect& a : areas) {
        if (!Overlap(r, a)) {
            continue;
        }
        const long long w = std::min(r.x + r.cx, a.x + a.cx) - std::max(r.x, a.x);
        const long long h = std::min(r.y + r.cy, a.y + a.cy) - std::max(r.y, a.y);
        // The strict > keeps the earlier area on a tie, so the primary, listed first, wins ties.
        if (best == nullptr || w * h > bestShare) {
            best = &a;
            bestShare = w * h;
        }
    }
    return best;
}

}  // namespace

WindowPlacement FitOnScreens(const WindowPlacement& stored, const std::vector<PixelRect>& workAreas,
                             int minWidth, int minHeight) {
    WindowPlacement p = stored;
    p.width = std::max(p.width, minWidth);
    p.height = std::max(p.height, minHeight);
    if (workAreas.empty()) {
        return p;
    }
    const PixelRect* area = AreaOf({p.left, p.top, p.width, p.height}, workAreas);
    const bool offScreen = area == nullptr;
    if (offScreen) {
        area = &workAreas.front();
    }
    // Larger than its screen: as large as the screen, but never below the least size.
    p.width = std::max(std::min(p.width, area->cx), minWidth);
    p.height = std::max(std::min(p.height, area->cy), minHeight);
    if (offScreen) {
        // An off-screen window is centred on the primary's area; when it is wider or taller than
        // that area, the max with 0 pins it to the area's left or top edge instead.
        p.left = area->x + std::max((area->cx - p.width) / 2, 0);
        p.top = area->y + std::max((area->cy - p.height) / 2, 0);
    }
    return p;
}

}  // namespace qv

#pragma once

namespace qv {

// The main window's place: its normal position and size (in pixels, as the toolkit measures
// its window) and whether it is maximised. The toolkits report and take it; the settings
// keep it between runs (section "Main Window").
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const WindowPlacement&) const = default;
};

}  // namespace qv

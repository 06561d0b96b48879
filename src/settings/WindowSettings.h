#pragma once

#include <optional>

#include "settings/CProfileFile.h"

namespace qv {

// The main window's normal place and whether it was maximised, as section "Main Window"
// keeps them between runs.
struct StoredWindow {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool maximized = false;
    bool operator==(const StoredWindow&) const = default;
};

// No coordinate of a screen is this far out: a larger number was not written by us.
inline constexpr int kLargestWindowCoordinate = 100000;

// The stored place; none when a key is missing or holds anything but a whole number in
// range (a size of at least one pixel, "0" or "1" for Maximized): nonsense is not used.
std::optional<StoredWindow> ReadStoredWindow(CProfileFile& settings);
// Keeps `window`, writing only the keys whose values change: a run that leaves the window
// where it was does not rewrite the file. False when a write failed.
bool WriteStoredWindow(CProfileFile& settings, const StoredWindow& window);

}  // namespace qv

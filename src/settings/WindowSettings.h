#pragma once

#include <optional>

#include "platform/WindowPlacement.h"
#include "settings/CProfileFile.h"

namespace qv {

// No coordinate of a screen is this far out: a larger number was not written by us.
inline constexpr int kLargestWindowCoordinate = 100000;

// The stored place; none when a key is missing or holds anything but a whole number in
// range (a size of at least one pixel, "0" or "1" for Maximized): nonsense is not used.
std::optional<WindowPlacement> ReadStoredWindow(CProfileFile& settings);
// Keeps `window`, writing only the keys whose values change: a run that leaves the window
// where it was does not rewrite the file. False when a write failed.
bool WriteStoredWindow(CProfileFile& settings, const WindowPlacement& window);

}  // namespace qv

/*
 * Stores the main window's place and size in the "Main Window" section as plain decimal texts.
 * Reading returns a placement only when all five keys hold acceptable values. Writing writes only
 * the keys whose text differs from what is stored.
 */
#include "settings/WindowSettings.h"

#include <charconv>
#include <string>

#include "settings/SettingsKeys.h"

namespace qv {
namespace {

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // from_chars must consume the whole text, so "12px", " 12" and "+12" are refused, as is any
    // number beyond kLargestWindowCoordinate either way or beyond the range of int.
    auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end || value < -kLargestWindowCoordinate ||
        value > kLargestWindowCoordinate) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ReadNumber(CProfileFile& settings, const char* key) {
    return WholeNumber(settings.GetString(settings::kWindowSection, key, ""));
}

}  // namespace

std::optional<WindowPlacement> ReadStoredWindow(CProfileFile& settings) {
    std::optional<int> left = ReadNumber(settings, settings::kLeftKey);
    std::optional<int> top = ReadNumber(settings, settings::kTopKey);
    std::optional<int> width = ReadNumber(settings, settings::kWidthKey);
    std::optional<int> height = ReadNumber(settings, settings::kHeightKey);
    const std::string maximized =
        settings.GetString(settings::kWindowSection, settings::kMaximizedKey, "");
    // One bad key rejects the whole placement: a width of 0 or a Maximized of "true" both give
    // none.
    if (!left || !top || !width || !height || *width < 1 || *height < 1 ||
        (maximized != "0" && maximized != "1")) {
        return std::nullopt;
    }
    return WindowPlacement{*left, *top, *width, *height, maximized == "1"};
}

bool WriteStoredWindow(CProfileFile& settings, const WindowPlacement& window) {
    const std::pair<const char*, std::string> values[] = {
        {settings::kLeftKey, std::to_string(window.left)},
        {settings::kTopKey, std::to_string(window.top)},
        {settings::kWidthKey, std::to_string(window.width)},
        {settings::kHeightKey, std::to_string(window.height)},
        {settings::kMaximizedKey, window.maximized ? "1" : "0"},
    };
    bool written = true;
    for (const auto& [key, value] : values) {
        // The comparison is by text, so a stored "0012" differs from "12" and is rewritten as
        // "12".
        if (settings.GetString(settings::kWindowSection, key, "") != value) {
            written =
                settings.WriteString(settings::kWindowSection, key, value.c_str()) != 0 && written;
        }
    }
    return written;
}

}  // namespace qv

/*
 * Turns the fixed Windows paths the program names into paths on this machine: under a sandbox
 * root, in a real system folder, or unchanged. Map sends hosts-file paths under etc and System32
 * paths into the settings directory, which SettingsDirectory creates on first use. A PathMap from
 * ForSystemDirectory keeps the root empty and rewrites both prefixes onto that folder instead.
 */
#include "platform/Paths.h"

#include "platform/Text.h"

namespace qv {
namespace {

constexpr std::string_view kEtcPrefix = "C:\\WINDOWS\\system32\\drivers\\etc\\";
constexpr std::string_view kSystemPrefix = "C:\\Windows\\System32\\";

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string Join(const std::string& root, char separator, std::string_view dir) {
    std::string out = root;
    // A root that already ends in the separator gets no second one: Join("/tmp/r/", '/', "etc/")
    // gives "/tmp/r/etc/".
    if (out.empty() || out.back() != separator) {
        out += separator;
    }
    for (char c : dir) {
        out += c == '/' ? separator : c;
    }
    return out;
}

}  // namespace

PathMap::PathMap(std::string root, char separator) : root(std::move(root)), separator(separator) {}

bool PathMap::IsMachine() const {
    // The root is empty or holds only separators: "" and "/" are the machine, "/tmp/r" is not.
    return root.find_first_not_of(separator) == std::string::npos;
}

PathMap PathMap::ForSystemDirectory(const std::string& systemDirectory) {
    PathMap map;
    map.separator = '\\';
    map.systemDirectory = systemDirectory;
    // "C:\Windows\System32\" becomes "C:\Windows\System32". A folder of only slashes becomes
    // empty, and paths are then used as they are.
    while (!map.systemDirectory.empty() &&
           (map.systemDirectory.back() == '\\' || map.systemDirectory.back() == '/')) {
        map.systemDirectory.pop_back();
    }
    return map;
}

std::string PathMap::SettingsDirectory() const {
    if (root.empty() && !systemDirectory.empty()) {
        return systemDirectory;
    }
    if (root.empty()) {
        return std::string(kSystemPrefix.substr(0, kSystemPrefix.size() - 1));
    }
    std::string dir = Join(root, separator, "var/lib/quorvex");
    // The flag is set only when creation succeeds, so a failed attempt is tried again on the next
    // call.
    if (!settingsDirectoryMade) {
        settingsDirectoryMade = EnsurePrivateDirectory(dir, separator);
    }
    return dir;
}

std::string PathMap::Map(std::string_view systemPath) const {
    if (root.empty() && !systemDirectory.empty()) {
        // The etc prefix is tested first because it also starts with the System32 prefix. In the
        // other order the hosts file would land in the system or settings folder.
        if (StartsWithNoCase(systemPath, kEtcPrefix)) {
            return systemDirectory + "\\drivers\\etc\\" +
                   std::string(systemPath.substr(kEtcPrefix.size()));
        }
        if (StartsWithNoCase(systemPath, kSystemPrefix)) {
            return systemDirectory + "\\" + std::string(systemPath.substr(kSystemPrefix.size()));
        }
        return std::string(systemPath);
    }
    if (root.empty()) {
        return std::string(systemPath);
    }
    if (StartsWithNoCase(systemPath, kEtcPrefix)) {
        return Join(root, separator, "etc/") + std::string(systemPath.substr(kEtcPrefix.size()));
    }
    if (StartsWithNoCase(systemPath, kSystemPrefix)) {
        return SettingsDirectory() + separator +
               std::string(systemPath.substr(kSystemPrefix.size()));
    }
    return std::string(systemPath);
}

}  // namespace qv

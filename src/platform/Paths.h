#pragma once

#include <string>
#include <string_view>

namespace qv {

// Maps the fixed Windows paths the program uses onto the machine's file system.
//
// With an empty root the paths are used as they are, or, with a system folder given, moved
// into that folder (the Windows build in production).
// With a root, "C:\WINDOWS\system32\drivers\etc\<name>" becomes ROOT/etc/<name> and
// "C:\Windows\System32\<name>" becomes ROOT/var/lib/quorvex/<name>; prefixes compare without
// regard to case. Any other path (a bare file name in particular) is used as it is.
class PathMap {
public:
    PathMap() = default;
    PathMap(std::string root, char separator);

    // The production mapping: the root QUORVEX_ROOT names; without it "/" on Linux and the
    // real system folder on Windows (ForSystemDirectory).
    static PathMap FromEnvironment();
    // A sandbox mapping under `root`, with this platform's separator (tests).
    static PathMap ForRoot(const std::string& root);
    // The Windows mapping: the system's fixed paths land in the real system folder
    // `systemDirectory` (GetSystemDirectory: "C:\Windows\System32", or another drive or
    // folder), the hosts file in its drivers\etc.
    static PathMap ForSystemDirectory(const std::string& systemDirectory);

    std::string Map(std::string_view systemPath) const;
    const std::string& Root() const { return root; }
    // Whether the paths are the machine's own: no root, or the root "/".
    bool IsMachine() const;

    // The directory that holds the settings file and the log, created (mode 0700) on demand.
    std::string SettingsDirectory() const;

private:
    std::string root;
    std::string systemDirectory;  // without a trailing separator; empty: paths as they are
    char separator = '/';
    mutable bool settingsDirectoryMade = false;  // spares a system call on every lookup
};

// The whole path of `name` in the current directory, as the user would look for the file;
// `name` itself when it is a whole path already or the system cannot tell the directory.
std::string InCurrentDirectory(const std::string& name);

}  // namespace qv

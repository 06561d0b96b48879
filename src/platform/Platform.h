#pragma once

#include <memory>

#include "platform/Clock.h"
#include "platform/File.h"
#include "platform/NameCaches.h"
#include "platform/NameResolver.h"
#include "platform/PasswordHashing.h"
#include "platform/Paths.h"
#include "platform/ProfileFunctions.h"
#include "platform/Rights.h"
#include "platform/Shell.h"

namespace qv {

// The operating-system services of one run, all working under one path mapping.
class Platform {
public:
    virtual ~Platform() = default;
    virtual FileSystem& Files() = 0;
    virtual ProfileFunctions& Profile() = 0;
    virtual Clock& LocalClock() = 0;
    virtual PasswordHashing& Passwords() = 0;
    virtual Shell& DesktopShell() = 0;
    // The resolvers' caches a saved hosts file must clear to take effect at once.
    virtual NameCaches& SystemNameCaches() = 0;
    // The system's resolver, shared: a lookup still running on a thread of its own keeps it.
    virtual std::shared_ptr<NameResolver> Resolver() = 0;
    virtual const PathMap& Paths() const = 0;

    // Whether this run has the rights to manage the files it works on: always inside a
    // sandbox root, on the machine's own files only with administrator rights. Changes
    // nothing.
    virtual bool CanManageHostsFile() { return !Paths().IsMachine() || CanManageRealHostsFile(); }
};

// This build's implementation (POSIX or Win32).
std::unique_ptr<Platform> CreatePlatform(const PathMap& paths);

}  // namespace qv

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Rights.h"

namespace qv {
namespace {

// Write and search access for the real user, as a start from a terminal has it.
bool MayWriteIn(const char* dir) {
    return ::access(dir, W_OK | X_OK) == 0;
}

}  // namespace

bool CanManageRealHostsFile() {
    if (::geteuid() == 0) {
        return true;
    }
    if (!MayWriteIn("/etc")) {
        return false;
    }
    struct stat st;
    if (::stat("/var/lib/quorvex", &st) == 0) {
        return MayWriteIn("/var/lib/quorvex");
    }
    return errno == ENOENT && MayWriteIn("/var/lib");
}

}  // namespace qv

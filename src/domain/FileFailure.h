#pragma once

#include <string>
#include <utility>

#include "platform/SystemReason.h"

namespace qv {

// A file step that failed: the call, the file it was about, and what the system said. An
// empty call means nothing failed.
struct FileFailure {
    std::string call;  // "open", "read", "write", "replace", ...
    std::string path;  // the system path the call was about
    SystemReason reason;

    bool Failed() const { return !call.empty(); }
};

// `call` on `path` just failed: the failure with the system's reason for it. Made right after
// the call, before any other system call can replace that reason.
inline FileFailure FailedCall(std::string call, std::string path) {
    return FileFailure{std::move(call), std::move(path), LastSystemReason()};
}

}  // namespace qv

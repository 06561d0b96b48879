#pragma once

#include <string>

namespace qv {

// What the operating system said about a call that failed: its error number (errno on
// POSIX, GetLastError on Windows) and the system's own text for it.
struct SystemReason {
    int code = 0;
    std::string text;
};

// The reason of the last system call on this thread that failed. Read it right after the
// failed call: any later call may replace it.
SystemReason LastSystemReason();

}  // namespace qv

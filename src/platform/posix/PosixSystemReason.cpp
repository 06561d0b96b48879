/*
 * Captures errno into a SystemReason, adding the system's text only when the code is nonzero.
 */
#include <cerrno>
#include <cstring>

#include "platform/SystemReason.h"

namespace qv {

SystemReason LastSystemReason() {
    int code = errno;
    SystemReason reason;
    reason.code = code;
    if (code != 0) {
        reason.text = std::strerror(code);
    }
    return reason;
}

}  // namespace qv

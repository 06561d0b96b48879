#include <windows.h>

#include "platform/SystemReason.h"

namespace qv {

SystemReason LastSystemReason() {
    DWORD code = GetLastError();
    SystemReason reason;
    reason.code = static_cast<int>(code);
    if (code == 0) {
        return reason;
    }
    char buffer[512] = {};
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, code, 0, buffer, sizeof(buffer), nullptr);
    // The system's text ends with a line break (and often a full stop before it).
    while (length > 0 && (buffer[length - 1] == '\r' || buffer[length - 1] == '\n' ||
                          buffer[length - 1] == ' ')) {
        --length;
    }
    reason.text.assign(buffer, length);
    return reason;
}

}  // namespace qv

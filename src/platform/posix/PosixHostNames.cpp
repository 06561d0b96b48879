/*
 * Converts host names to ASCII with libidn2, reads the machine's name, and recognises or parses IP
 * addresses with inet_pton, storing IPv4 as an IPv4-mapped IPv6 address so both kinds share one
 * 16-byte layout.
 */
#include <arpa/inet.h>
#include <idn2.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/HostNames.h"

namespace qv {

std::optional<std::string> HostNameToAscii(const std::string& name) {
    char* ascii = nullptr;
    // Non-transitional mapping: "ß" stays a letter of its own, as browsers treat it.
    int rc = idn2_to_ascii_8z(name.c_str(), &ascii, IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT);
    if (rc != IDN2_OK) {
        return std::nullopt;
    }
    std::string out(ascii);
    // libidn2 allocated the result, so it is freed once copied.
    idn2_free(ascii);
    return out;
}

std::optional<std::string> Utf8HostNameToAscii(const std::string& name) {
    return HostNameToAscii(name);
}

std::string MachineHostName() {
    char name[256] = {};
    // One byte is held back so the name stays NUL-terminated even if it is cut short.
    if (::gethostname(name, sizeof name - 1) != 0) {
        return {};
    }
    return name;
}

bool IsIpAddress(const std::string& text) {
    unsigned char address[16];
    return ::inet_pton(AF_INET, text.c_str(), address) == 1 ||
           ::inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::optional<IpAddressBytes> ParseIpAddress(const std::string& text) {
    IpAddressBytes bytes{};
    // IPv4 first: Windows' IPv6 parser also takes a bare "127.0.0.1", as ::127.0.0.1.
    unsigned char v4[4];
    if (::inet_pton(AF_INET, text.c_str(), v4) != 1) {
        if (::inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
            return bytes;
        }
        return std::nullopt;
    }
    bytes[10] = 0xFF;
    bytes[11] = 0xFF;
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<size_t>(12 + i)] = v4[i];
    }
    return bytes;
}

}  // namespace qv

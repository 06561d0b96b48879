/*
 * Host-name helpers on Windows: the machine's DNS host name, the ASCII (IDN) form of a possibly
 * international name, and parsing of numeric IPv4 and IPv6 text, with IPv4 given back as an
 * IPv4-mapped IPv6 address.
 */
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <windows.h>
#include <ws2tcpip.h>

#include <vector>

#include "platform/HostNames.h"

namespace qv {

// size goes in as the buffer's capacity and comes back as the name's length without its
// terminator. A failure gives an empty string.
std::string MachineHostName() {
    char name[256] = {};
    DWORD size = sizeof name;
    if (!GetComputerNameExA(ComputerNameDnsHostname, name, &size)) {
        return {};
    }
    return std::string(name, size);
}

namespace {

// `name` in code page `codePage`, converted through UTF-16.
std::optional<std::string> ToAscii(const std::string& name, UINT codePage) {
    // MB_ERR_INVALID_CHARS makes bytes that are invalid in codePage fail instead of becoming
    // replacement characters. An empty name measures 0 and gives nullopt.
    int wideSize = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name.data(),
                                       static_cast<int>(name.size()), nullptr, 0);
    if (wideSize <= 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> wide(static_cast<size_t>(wideSize));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name.data(), static_cast<int>(name.size()),
                        wide.data(), wideSize);
    // Measured and then filled, as for the wide text. The fill must write exactly the measured
    // size, and any non-ASCII character left in the result refuses the whole name.
    int asciiSize = IdnToAscii(0, wide.data(), wideSize, nullptr, 0);
    if (asciiSize <= 0) {
        return std::nullopt;
    }
    std::vector<wchar_t> ascii(static_cast<size_t>(asciiSize));
    if (IdnToAscii(0, wide.data(), wideSize, ascii.data(), asciiSize) != asciiSize) {
        return std::nullopt;
    }
    std::string out;
    out.reserve(ascii.size());
    for (wchar_t c : ascii) {
        if (c > 0x7F) {
            return std::nullopt;
        }
        out += static_cast<char>(c);
    }
    return out;
}

}  // namespace

std::optional<std::string> HostNameToAscii(const std::string& name) {
    // The dialog text is in the ANSI code page.
    return ToAscii(name, CP_ACP);
}

std::optional<std::string> Utf8HostNameToAscii(const std::string& name) {
    return ToAscii(name, CP_UTF8);
}

// inet_pton needs 4 bytes for IPv4 and 16 for IPv6; 16 fits both.
bool IsIpAddress(const std::string& text) {
    unsigned char address[16];
    return inet_pton(AF_INET, text.c_str(), address) == 1 ||
           inet_pton(AF_INET6, text.c_str(), address) == 1;
}

std::optional<IpAddressBytes> ParseIpAddress(const std::string& text) {
    IpAddressBytes bytes{};
    // IPv4 first: Windows' IPv6 parser also takes a bare "127.0.0.1", as ::127.0.0.1.
    unsigned char v4[4];
    if (inet_pton(AF_INET, text.c_str(), v4) != 1) {
        if (inet_pton(AF_INET6, text.c_str(), bytes.data()) == 1) {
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

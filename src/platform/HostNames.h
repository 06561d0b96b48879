#pragma once

#include <array>
#include <optional>
#include <string>

namespace qv {

// The ASCII form of an international host name, through the system's own conversion (libidn2
// on Linux, IdnToAscii on Windows). `name` is the front end's text: UTF-8 from the Qt front
// end, the ANSI code page on Windows. Nothing when the name cannot be converted.
std::optional<std::string> HostNameToAscii(const std::string& name);
// The same for a name in UTF-8 whatever the front end uses: names read from files.
std::optional<std::string> Utf8HostNameToAscii(const std::string& name);

// True when `text` is a whole IPv4 or IPv6 address, as the system's own parser reads it.
bool IsIpAddress(const std::string& text);

// The 16 bytes of an IPv4 or IPv6 address, as the system's own parser reads it; an IPv4
// address as its IPv4-mapped IPv6 form (::ffff:a.b.c.d), so every spelling of one address
// gives the same bytes. Nothing when `text` is no whole address.
using IpAddressBytes = std::array<unsigned char, 16>;
std::optional<IpAddressBytes> ParseIpAddress(const std::string& text);

// This computer's own host name, as the system reports it; empty when it cannot tell.
std::string MachineHostName();

}  // namespace qv

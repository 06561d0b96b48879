#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qv {

// What a user types or pastes into the URL field, cut to the host name it names: blanks
// around it, a scheme, a user, a port, a path, a query, a fragment and one trailing dot go.
// The letters keep their case.
std::string CutToHostName(std::string_view typed);

// True for a name hosts files and resolvers take: dot-separated labels of ASCII letters,
// digits, hyphens and underscores (blocklists use them), 1 to 63 characters each, 253 in all.
bool IsValidHostName(std::string_view name);

// The host name to restrict for the URL field's text: cut, an international name turned into
// its ASCII form by the platform, then checked. Nothing when it is not a host name.
std::optional<std::string> CheckedHostName(std::string_view typed);
// The same for a name read from a file, in UTF-8 on every platform.
std::optional<std::string> CheckedUtf8HostName(std::string_view text);

// The IP address field's text without the blanks around it, when it is an IPv4 or IPv6
// address.
std::optional<std::string> CheckedIpAddress(std::string_view typed);

// A name by which the computer reaches itself: a loopback name ("localhost",
// "localhost.localdomain", "ip6-localhost", "ip6-loopback") or its own host name, in any case.
bool IsOwnComputerName(std::string_view name);
// The same with the computer's host name given (MachineHostName, looked up once for many).
bool IsOwnComputerName(std::string_view name, std::string_view ownName);
// An address of the computer itself: 127.0.0.0/8, or ::1 in any of its spellings.
bool IsLoopbackAddress(std::string_view ip);
// A hosts line that maps one of the computer's own names to a loopback address.
bool LetsTheComputerReachItself(std::string_view line);

}  // namespace qv

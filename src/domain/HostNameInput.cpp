/*
 * Turns what a user types, pastes or reads from a file into a checked host name or IP address, and
 * tells whether a name or a hosts line points the computer back at itself. CutToHostName strips
 * the URL around the host, and Checked converts a non-ASCII result through the platform converter
 * passed to it before applying IsValidHostName, so both public name checks share one path. The
 * loopback tests work on string views without copies, and LetsTheComputerReachItself combines them
 * over the fields SplitHostsLine gives.
 */
#include "domain/HostNameInput.h"

#include "domain/HostsLine.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {
namespace {

bool IsSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool IsLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_';
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) > 0x7F) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string CutToHostName(std::string_view typed) {
    std::string_view text = TrimBlanks(typed);
    size_t scheme = text.find("://");
    if (scheme != std::string_view::npos && scheme > 0) {
        bool isScheme = true;
        for (size_t i = 0; i < scheme; ++i) {
            isScheme = isScheme && IsSchemeChar(text[i]);
        }
        if (isScheme) {
            text.remove_prefix(scheme + 3);
        }
    } else if (text.substr(0, 2) == "//") {
        text.remove_prefix(2);
    }
    text = text.substr(0, text.find_first_of("/?#"));
    // Searched after the path is cut, so an '@' in a path or query is never taken for a user;
    // rfind drops a user part that itself holds '@'.
    size_t user = text.rfind('@');
    if (user != std::string_view::npos) {
        text.remove_prefix(user + 1);
    }
    text = text.substr(0, text.find(':'));
    // Only one dot goes: "a.." becomes "a.", which IsValidHostName then refuses.
    if (!text.empty() && text.back() == '.') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

bool IsValidHostName(std::string_view name) {
    if (name.empty() || name.size() > 253) {
        return false;
    }
    size_t label = 0;
    for (char c : name) {
        if (c == '.') {
            if (label == 0) {
                return false;
            }
            label = 0;
        } else if (!IsLabelChar(c) || ++label > 63) {
            return false;
        }
    }
    // An empty last label fails here, as an empty first or middle one fails at the dot.
    return label != 0;
}

namespace {

std::optional<std::string> Checked(std::string_view typed,
                                   std::optional<std::string> (*toAscii)(const std::string&)) {
    std::string name = CutToHostName(typed);
    if (!IsAscii(name)) {
        // Called only when some byte is above 0x7F; a failed conversion gives nothing, and a
        // converted name is still validated.
        std::optional<std::string> ascii = toAscii(name);
        if (!ascii) {
            return std::nullopt;
        }
        name = std::move(*ascii);
    }
    if (!IsValidHostName(name)) {
        return std::nullopt;
    }
    return name;
}

}  // namespace

std::optional<std::string> CheckedHostName(std::string_view typed) {
    return Checked(typed, HostNameToAscii);
}

std::optional<std::string> CheckedUtf8HostName(std::string_view text) {
    return Checked(text, Utf8HostNameToAscii);
}

std::optional<std::string> CheckedIpAddress(std::string_view typed) {
    // Unlike names, only blanks are trimmed: a scheme or port makes it no address.
    std::string address(TrimBlanks(typed));
    if (!IsIpAddress(address)) {
        return std::nullopt;
    }
    return address;
}

bool IsOwnComputerName(std::string_view name) {
    return IsOwnComputerName(name, MachineHostName());
}

bool IsOwnComputerName(std::string_view name, std::string_view ownName) {
    static constexpr std::string_view kLoopbackNames[] = {"localhost", "localhost.localdomain",
                                                          "ip6-localhost", "ip6-loopback"};
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);  // the root's dot names the same host
    }
    // Compared without copies: an import asks this for every name of a large list.
    for (std::string_view loopback : kLoopbackNames) {
        if (EqualsNoCase(name, loopback)) {
            return true;
        }
    }
    // An empty own name never matches, so an unknown host name leaves only the loopback names.
    return !ownName.empty() && EqualsNoCase(name, ownName);
}

bool IsLoopbackAddress(std::string_view ip) {
    std::string address(ip);
    if (!IsIpAddress(address)) {
        return false;
    }
    if (address.find(':') == std::string::npos) {
        return address.rfind("127.", 0) == 0;
    }
    // ::1: the last group is 1, every other digit is 0.
    size_t last = address.rfind(':');
    // Traced: "0:0:0:0:0:0:0:0001" gives group "0001", stripped to "1", and only ':' and '0'
    // precede it; "::1" passes the same way. Stripping keeps one character, so "0" never becomes
    // empty.
    std::string_view group = std::string_view(address).substr(last + 1);
    while (group.size() > 1 && group.front() == '0') {
        group.remove_prefix(1);
    }
    if (group != "1") {
        return false;
    }
    for (size_t i = 0; i < last; ++i) {
        if (address[i] != ':' && address[i] != '0') {
            return false;
        }
    }
    return true;
}

bool LetsTheComputerReachItself(std::string_view line) {
    // A one-word line has an empty IP field, which fails the loopback test.
    HostsFields fields = SplitHostsLine(line);
    if (!IsLoopbackAddress(fields.ip)) {
        return false;
    }
    // The names after the address, up to a remark.
    std::string_view names = fields.url;
    // The URL field has each run of blanks as one space, so each space ends a name; a word
    // beginning with '#' ends the search.
    while (!names.empty() && names.front() != '#') {
        size_t space = names.find(' ');
        if (IsOwnComputerName(names.substr(0, space))) {
            return true;
        }
        if (space == std::string_view::npos) {
            break;
        }
        names.remove_prefix(space + 1);
    }
    return false;
}

}  // namespace qv

/*
 * Decides whether a typed site is restricted by combining a resolver's answer with the restriction
 * list. CheckSite scans every list line once. It collects the lines that name the site exactly,
 * and the longest listed name the site lies under. It then weighs each resolved address against
 * the blocking addresses and against those lines' own addresses. ForEachName walks a line's fields
 * without copying them. IsBlockingAddress works on the 16 bytes ParseIpAddress gives, where an
 * IPv4 address sits in mapped form.
 */
#include "domain/SiteCheck.h"

#include <vector>

#include "domain/HostsLine.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {
namespace {

// One trailing dot is dropped and the case lowered, so "Example.COM." compares as "example.com".
std::string NameForm(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return ToLowerAscii(name);
}

// Calls `each` with every name of a hosts line, up to a remark, and returns its IP field; read
// as SplitHostsLine reads a line (a line of one word is a name alone), without copying: a list
// can have a million lines.
template <typename Each>
std::string_view ForEachName(std::string_view line, Each each) {
    constexpr std::string_view kBlanks = " \t";
    size_t start = line.find_first_not_of(kBlanks);
    // An all-blank line yields no names and an empty IP field.
    if (start == std::string_view::npos) {
        return {};
    }
    line.remove_prefix(start);
    size_t blank = line.find_first_of(kBlanks);
    // A single word with no blank after it is passed as a name, and the line has no IP field.
    if (blank == std::string_view::npos) {
        each(line);
        return {};
    }
    std::string_view ip = line.substr(0, blank);
    line.remove_prefix(blank);
    for (;;) {
        size_t word = line.find_first_not_of(kBlanks);
        // A field starting with '#' ends the names; the rest of the line is a remark.
        if (word == std::string_view::npos || line[word] == '#') {
            break;
        }
        line.remove_prefix(word);
        size_t end = line.find_first_of(kBlanks);
        each(line.substr(0, end));
        // npos means the name ran to the end of the line, and substr above already took all of it.
        if (end == std::string_view::npos) {
            break;
        }
        line.remove_prefix(end);
    }
    return ip;
}

// Two unparsable addresses never match: both must parse and agree byte for byte.
bool SameAddress(const std::optional<IpAddressBytes>& a, const std::optional<IpAddressBytes>& b) {
    return a && b && *a == *b;
}

struct ListedLine {
    size_t index;
    std::optional<IpAddressBytes> ip;
    bool blocking;
};

}  // namespace

bool IsBlockingAddress(const std::string& address) {
    std::optional<IpAddressBytes> bytes = ParseIpAddress(address);
    if (!bytes) {
        return false;
    }
    const IpAddressBytes& b = *bytes;
    bool zeroPrefix = true;  // the first ten bytes
    for (size_t i = 0; i < 10; ++i) {
        zeroPrefix = zeroPrefix && b[i] == 0;
    }
    // Ten zero bytes followed by 0xFF 0xFF mark an IPv4-mapped address, whose IPv4 value is in
    // bytes 12 to 15.
    if (zeroPrefix && b[10] == 0xFF && b[11] == 0xFF) {
        // IPv4: 0.0.0.0, or 127.0.0.0/8.
        return (b[12] == 0 && b[13] == 0 && b[14] == 0 && b[15] == 0) || b[12] == 127;
    }
    // Otherwise only the IPv6 forms :: (all zero) and ::1 (last byte 1) block.
    bool zeroUpTo15 =
        zeroPrefix && b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0;
    return zeroUpTo15 && (b[15] == 0 || b[15] == 1);  // :: or ::1
}

SiteCheck CheckSite(std::string_view typed, const std::optional<NameLookup>& lookup,
                    const LineStore& lines) {
    SiteCheck check;
    // A missing lookup (no answer in time) or a failed one gives NoAnswer before the list is read.
    if (!lookup || lookup->outcome == NameLookup::Outcome::Failed) {
        check.answer = SiteCheck::Answer::NoAnswer;
        return check;
    }
    const std::string name = NameForm(typed);

    // The lines that name the site, and the nearest listed name it lies under.
    std::vector<ListedLine> listed;
    std::string parent;
    std::string buffer;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i, buffer);
        if (IsCommentOrEmpty(line)) {
            continue;
        }
        bool names = false;
        std::string_view ip = ForEachName(line, [&](std::string_view field) {
            if (!field.empty() && field.back() == '.') {
                field.remove_suffix(1);
            }
            // A field equal to the whole name marks this line. Otherwise, a field that ends the
            // name after a dot and is longer than the current parent becomes the parent. For
            // "music.youtube.com" (17 chars), "youtube.com" (11) qualifies because name[5] is '.'.
            // A shorter "com" found later never replaces it.
            if (EqualsNoCase(field, name)) {
                names = true;
            } else if (field.size() > parent.size() && name.size() > field.size() + 1 &&
                       name[name.size() - field.size() - 1] == '.' &&
                       EqualsNoCase(std::string_view(name).substr(name.size() - field.size()),
                                    field)) {
                parent = ToLowerAscii(field);
            }
        });
        if (names) {
            // The IP field is copied because IsBlockingAddress takes a std::string.
            const std::string address(ip);
            listed.push_back({i, ParseIpAddress(address), IsBlockingAddress(address)});
        }
    }

    // A listed name the name service does not know: its line is not in effect.
    if (lookup->outcome == NameLookup::Outcome::NoSuchName || lookup->addresses.empty()) {
        // NoSuchName still points at the first line naming the site, if any.
        check.answer = SiteCheck::Answer::NoSuchName;
        if (!listed.empty()) {
            check.line = listed.front().index;
        }
        return check;
    }

    // Restricted when an address blocks, or is the one a list line gives the site.
    for (const std::string& address : lookup->addresses) {
        std::optional<IpAddressBytes> bytes = ParseIpAddress(address);
        bool listedAddress = false;
        // An address restricts when it is blocking or equals the address of any line naming the
        // site.
        for (const ListedLine& l : listed) {
            listedAddress = listedAddress || SameAddress(l.ip, bytes);
        }
        if (!IsBlockingAddress(address) && !listedAddress) {
            continue;
        }
        check.answer = SiteCheck::Answer::Restricted;
        check.address = address;
        // The shown line prefers the one whose address matched, then the first blocking one, then
        // the first listed.
        for (const ListedLine& l : listed) {
            if (SameAddress(l.ip, bytes)) {
                check.line = l.index;
                break;
            }
        }
        for (const ListedLine& l : listed) {
            // The !check.line test keeps the first blocking line and skips this loop when an exact
            // match was found.
            if (!check.line && l.blocking) {
                check.line = l.index;
            }
        }
        if (!check.line && !listed.empty()) {
            check.line = listed.front().index;
        }
        return check;
    }
    // Nothing restricts, so the first resolved address is shown.
    check.address = lookup->addresses.front();
    if (!listed.empty()) {
        // Listed, yet no resolved address matched: the line exists but is not in effect.
        check.answer = SiteCheck::Answer::NotInEffect;
        check.line = listed.front().index;
        return check;
    }
    check.answer = SiteCheck::Answer::NotRestricted;
    // parent is set only for this answer; every other answer leaves it empty.
    check.parent = parent;
    return check;
}

}  // namespace qv

#include "domain/SiteCheck.h"

#include <vector>

#include "domain/HostsLine.h"
#include "platform/HostNames.h"
#include "platform/Text.h"

namespace qv {
namespace {

std::string NameForm(std::string_view name) {
    if (!name.empty() && name.back() == '.') {
        name.remove_suffix(1);
    }
    return ToLowerAscii(name);
}

// Calls `each` with every name of a line's URL field, up to a remark.
template <typename Each>
void ForEachName(std::string_view urlField, Each each) {
    while (!urlField.empty() && urlField.front() != '#') {
        size_t space = urlField.find(' ');
        each(urlField.substr(0, space));
        if (space == std::string_view::npos) {
            break;
        }
        urlField.remove_prefix(space + 1);
    }
}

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
    if (zeroPrefix && b[10] == 0xFF && b[11] == 0xFF) {
        // IPv4: 0.0.0.0, or 127.0.0.0/8.
        return (b[12] == 0 && b[13] == 0 && b[14] == 0 && b[15] == 0) || b[12] == 127;
    }
    bool zeroUpTo15 =
        zeroPrefix && b[10] == 0 && b[11] == 0 && b[12] == 0 && b[13] == 0 && b[14] == 0;
    return zeroUpTo15 && (b[15] == 0 || b[15] == 1);  // :: or ::1
}

SiteCheck CheckSite(std::string_view typed, const std::optional<NameLookup>& lookup,
                    const LineStore& lines) {
    SiteCheck check;
    if (!lookup || lookup->outcome == NameLookup::Outcome::Failed) {
        check.answer = SiteCheck::Answer::NoAnswer;
        return check;
    }
    if (lookup->outcome == NameLookup::Outcome::NoSuchName || lookup->addresses.empty()) {
        check.answer = SiteCheck::Answer::NoSuchName;
        return check;
    }
    const std::string name = NameForm(typed);

    // The lines that name the site, and the nearest listed name it lies under.
    std::vector<ListedLine> listed;
    std::string parent;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i);
        if (IsCommentOrEmpty(line)) {
            continue;
        }
        HostsFields fields = SplitHostsLine(line);
        bool names = false;
        ForEachName(fields.url, [&](std::string_view field) {
            std::string listedName = NameForm(field);
            if (listedName == name) {
                names = true;
            } else if (listedName.size() > parent.size() && name.size() > listedName.size() + 1 &&
                       name.compare(name.size() - listedName.size(), std::string::npos,
                                    listedName) == 0 &&
                       name[name.size() - listedName.size() - 1] == '.') {
                parent = listedName;
            }
        });
        if (names) {
            listed.push_back({i, ParseIpAddress(fields.ip), IsBlockingAddress(fields.ip)});
        }
    }

    // Restricted when an address blocks, or is the one a list line gives the site.
    for (const std::string& address : lookup->addresses) {
        std::optional<IpAddressBytes> bytes = ParseIpAddress(address);
        bool listedAddress = false;
        for (const ListedLine& l : listed) {
            listedAddress = listedAddress || SameAddress(l.ip, bytes);
        }
        if (!IsBlockingAddress(address) && !listedAddress) {
            continue;
        }
        check.answer = SiteCheck::Answer::Restricted;
        check.address = address;
        for (const ListedLine& l : listed) {
            if (SameAddress(l.ip, bytes)) {
                check.line = l.index;
                break;
            }
        }
        for (const ListedLine& l : listed) {
            if (!check.line && l.blocking) {
                check.line = l.index;
            }
        }
        if (!check.line && !listed.empty()) {
            check.line = listed.front().index;
        }
        return check;
    }
    check.address = lookup->addresses.front();
    if (!listed.empty()) {
        check.answer = SiteCheck::Answer::NotInEffect;
        check.line = listed.front().index;
        return check;
    }
    check.answer = SiteCheck::Answer::NotRestricted;
    check.parent = parent;
    return check;
}

}  // namespace qv

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "domain/LineStore.h"
#include "platform/NameResolver.h"

namespace qv {

// What checking a site comes to: the resolver decides whether the site is restricted (the
// address it gives is what every program connects to); the list only names the line.
struct SiteCheck {
    enum class Answer {
        Restricted,     // it leads to a blocking address, or to the address a list line gives it
        NotRestricted,  // it leads to another address, and no list line names it
        NotInEffect,    // a list line names it, but the resolver does not give that line's address
        NoSuchName,     // the name service knows no address for it
        NoAnswer,       // no answer in time, or the name service failed
    };
    Answer answer = Answer::NoAnswer;
    // The address shown: of several, the first that restricts the site, otherwise the first
    // the resolver gave (the one a connection tries first).
    std::string address;
    // The list line that names the site, to be shown selected: the one whose address the
    // resolver gave, else the first with a blocking address, else the first. Restricted,
    // NotInEffect and NoSuchName (a listed name the name service does not know) only.
    std::optional<size_t> line;
    // The nearest listed name the site lies under (a restriction of "youtube.com" for
    // "music.youtube.com"), which does not cover it. NotRestricted only; empty when none.
    std::string parent;
};

// Checks `name` (a host name, any case, one trailing dot allowed) against what the resolver
// answered (nothing: no answer came in time) and the restriction list `lines`.
SiteCheck CheckSite(std::string_view name, const std::optional<NameLookup>& lookup,
                    const LineStore& lines);

// An address that leads nowhere: unspecified (0.0.0.0, ::) or this computer (127.0.0.0/8,
// ::1), in any spelling, IPv4-mapped forms included. Hosts files block with these.
bool IsBlockingAddress(const std::string& address);

}  // namespace qv

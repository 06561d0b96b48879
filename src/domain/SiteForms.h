#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

// The forms of a site a restriction covers when the user asks for the whole site: the base
// name, its "www." form and its "m." form, in that order, in lower case.
//
// The shape of a site name: after one trailing dot and one leading "www." or "m." (in any
// case) are taken off, the rest is the base. A name typed with such a prefix is a site when
// its base has at least one dot ("www.example.co.uk" gives "example.co.uk"). A name typed
// without one is a site only when it is exactly two labels ("example.com"): a longer name
// such as "sub.example.com" names one part of a site (or a base under a two-label ending, which
// cannot be told apart without a list of such endings), and gets only itself. Every label is
// made of letters, digits, hyphens and underscores; a name whose last label is all digits
// (an IPv4 literal) or that holds anything else (an IPv6 literal, a blank) is no site.
//
// For a name of another shape the only form is the name itself, as given (without a trailing
// dot, in lower case).
std::vector<std::string> SiteForms(std::string_view name);

// The name without one trailing dot, in lower case: the form a list line holds.
std::string SiteFormOf(std::string_view name);

}  // namespace qv

#pragma once

#include <string>
#include <string_view>

namespace qv {

// A hosts line is the IP field, a run of blanks, and the URL field. As in every hosts file,
// a blank is a space or a tab, and blanks before the IP field separate nothing. Every reader
// of a line takes its fields the same way, so a line reads the same before and after the
// normalisation.

// The two fields of a line. The IP field is the first word; the URL field is the rest
// without surrounding blanks, each run of blanks inside it (names after the first, a
// remark) taken as one space. A line of one word has an empty IP field and that word as its
// URL field.
struct HostsFields {
    std::string ip;
    std::string url;
};
HostsFields SplitHostsLine(std::string_view line);

// The URL field of a line.
std::string UrlField(std::string_view line);

// The line in normal form: IP field, one space, URL field.
std::string FormatHostsLine(std::string_view line);

// A line that holds no entry: empty, blanks only, or a comment (after any blanks).
bool IsCommentOrEmpty(std::string_view line);

// Two lines name the same entry: the same normal form, whatever blanks separate their
// words. Lines without an entry are the same only when equal.
bool SameHostsEntry(std::string_view a, std::string_view b);

}  // namespace qv

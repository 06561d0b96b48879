#include "domain/HostsLine.h"

namespace qv {
namespace {

constexpr std::string_view kBlanks = " \t";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The IP field and the raw rest of the line after the blanks that follow it.
void Split(std::string_view line, std::string_view& ip, std::string_view& rest) {
    ip = {};
    rest = {};
    size_t start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        return;
    }
    line.remove_prefix(start);
    size_t blank = line.find_first_of(kBlanks);
    if (blank == std::string_view::npos) {
        rest = line;  // one word: the URL field alone
        return;
    }
    ip = line.substr(0, blank);
    rest = line.substr(blank);
}

// Appends `text` without surrounding blanks and with one space for each run inside it.
void AppendWords(std::string& out, std::string_view text) {
    bool blank = false;
    bool first = true;
    for (char c : text) {
        if (IsBlank(c)) {
            blank = true;
            continue;
        }
        if (blank && !first) {
            out += ' ';
        }
        blank = false;
        first = false;
        out += c;
    }
}

}  // namespace

HostsFields SplitHostsLine(std::string_view line) {
    std::string_view ip;
    std::string_view rest;
    Split(line, ip, rest);
    HostsFields fields;
    fields.ip.assign(ip);
    AppendWords(fields.url, rest);
    return fields;
}

std::string UrlField(std::string_view line) {
    std::string_view ip;
    std::string_view rest;
    Split(line, ip, rest);
    std::string url;
    AppendWords(url, rest);
    return url;
}

std::string FormatHostsLine(std::string_view line) {
    std::string_view ip;
    std::string_view rest;
    Split(line, ip, rest);
    std::string out;
    out.reserve(ip.size() + 1 + rest.size());
    out.append(ip);
    out += ' ';
    AppendWords(out, rest);
    return out;
}

bool IsCommentOrEmpty(std::string_view line) {
    size_t first = line.find_first_not_of(kBlanks);
    return first == std::string_view::npos || line[first] == '#';
}

bool SameHostsEntry(std::string_view a, std::string_view b) {
    if (a == b) {
        return true;
    }
    if (IsCommentOrEmpty(a) || IsCommentOrEmpty(b)) {
        return false;
    }
    // The same normal form is the same words in the same order (a line of one word has an
    // empty IP field, so it never matches a line of more). Compared word by word, without
    // building either normal form: this runs over every line of the list.
    size_t i = 0;
    size_t j = 0;
    for (;;) {
        while (i < a.size() && IsBlank(a[i])) {
            ++i;
        }
        while (j < b.size() && IsBlank(b[j])) {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        while (i < a.size() && j < b.size() && !IsBlank(a[i]) && !IsBlank(b[j])) {
            if (a[i] != b[j]) {
                return false;
            }
            ++i;
            ++j;
        }
        const bool aEnds = i == a.size() || IsBlank(a[i]);
        const bool bEnds = j == b.size() || IsBlank(b[j]);
        if (aEnds != bEnds) {
            return false;
        }
    }
}

}  // namespace qv

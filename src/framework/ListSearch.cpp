/*
 * Searches a ListModel's lines ignoring ASCII case. The wanted text is lower-cased once into a
 * NoCaseText. FindLine walks the lines from a start, wrapping round; it reads each line through
 * Line with one reused buffer and narrows it with SearchedPart before matching. FindLineContaining
 * and FindLineStartingWith differ only in the match they pass.
 */
#include "framework/ListSearch.h"

#include <array>

namespace qv {
namespace {

// Only 'A' to 'Z' are mapped down; bytes 128 to 255 map to themselves, so case is ignored for
// ASCII letters only.
constexpr std::array<unsigned char, 256> MakeLowerTable() {
    std::array<unsigned char, 256> table{};
    for (int c = 0; c < 256; ++c) {
        table[static_cast<size_t>(c)] =
            static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return table;
}

constexpr std::array<unsigned char, 256> kLower = MakeLowerTable();

unsigned char Lower(char c) {
    return kLower[static_cast<unsigned char>(c)];
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// `count` bytes at `text` equal the lower-case bytes at `lower`, ignoring case.
bool SameNoCase(const char* text, const char* lower, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (Lower(text[i]) != static_cast<unsigned char>(lower[i])) {
            return false;
        }
    }
    return true;
}

template <typename Match>
int FindLine(const ListModel& list, size_t start, Match&& match) {
    const size_t count = list.Count();
    if (count == 0) {
        return kNoLine;
    }
    if (start >= count) {
        start = 0;
    }
    const SearchPart part = list.GetSearchPart();
    // One buffer serves every line: Line puts address-kept lines together in it, and each view is
    // matched before the next line overwrites it.
    std::string buffer;
    for (size_t i = start; i < count; ++i) {
        if (match(SearchedPart(list.Line(i, buffer), part))) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < start; ++i) {
        if (match(SearchedPart(list.Line(i, buffer), part))) {
            return static_cast<int>(i);
        }
    }
    return kNoLine;
}

}  // namespace

std::string_view SearchedPart(std::string_view line, SearchPart part) {
    if (part == SearchPart::WholeLine) {
        return line;
    }
    // The loops skip leading blanks, then the address, then the blanks after it. A line with no
    // blank after its first word gives an empty part: "localhost" gives "".
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i])) {
        ++i;
    }
    while (i < n && !IsBlank(line[i])) {
        ++i;
    }
    while (i < n && IsBlank(line[i])) {
        ++i;
    }
    return line.substr(i);
}

NoCaseText::NoCaseText(std::string_view text) : lower(text) {
    for (char& c : lower) {
        c = static_cast<char>(Lower(c));
    }
}

bool NoCaseText::FoundIn(std::string_view haystack) const {
    const size_t m = lower.size();
    // An empty text is in every line, so an empty search finds the start line itself.
    if (m == 0) {
        return true;
    }
    if (haystack.size() < m) {
        return false;
    }
    // A candidate must match the text's first and last bytes before the rest is compared:
    // site names share long runs (".example.com"), so this drops most false starts cheaply.
    const unsigned char first = static_cast<unsigned char>(lower[0]);
    const unsigned char final = static_cast<unsigned char>(lower[m - 1]);
    const char* h = haystack.data();
    const size_t end = haystack.size() - m;
    // With m = 3 and a haystack of 5 bytes, end is 2 and candidates start at 0, 1 and 2. Only the
    // m - 2 middle bytes go to SameNoCase, and for m = 1 none do.
    for (size_t i = 0; i <= end; ++i) {
        if (Lower(h[i]) == first && Lower(h[i + m - 1]) == final &&
            SameNoCase(h + i + 1, lower.data() + 1, m > 1 ? m - 2 : 0)) {
            return true;
        }
    }
    return false;
}

bool NoCaseText::StartOf(std::string_view haystack) const {
    return haystack.size() >= lower.size() &&
           SameNoCase(haystack.data(), lower.data(), lower.size());
}

int FindLineContaining(const ListModel& list, std::string_view text, size_t start) {
    const NoCaseText wanted(text);
    return FindLine(list, start, [&](std::string_view part) { return wanted.FoundIn(part); });
}

int FindLineStartingWith(const ListModel& list, std::string_view prefix, size_t start) {
    const NoCaseText wanted(prefix);
    return FindLine(list, start, [&](std::string_view part) { return wanted.StartOf(part); });
}

size_t LineAfterSelection(const ListModel& list) {
    const int selected = list.Selected();
    return selected == ListModel::kNoSelection ? 0 : static_cast<size_t>(selected) + 1;
}

}  // namespace qv

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "framework/ListModel.h"

namespace qv {

// Finding lines of a list, the one rule for the find command and every toolkit's type-ahead.
// Matching ignores case, ASCII only (the program's text is 8-bit bytes), and reads each
// line's bytes where they lie: a million lines are searched without a copy of any.

// The part of `line` a search looks at. A restriction line is "address<blanks>site...":
// its site name is what follows the address and the blanks (space or tab) after it, so
// typing "e" finds "example.com", not every line starting with "0.0.0.0".
std::string_view SearchedPart(std::string_view line, SearchPart part);

// A text to look for, lower-cased once.
class NoCaseText {
public:
    explicit NoCaseText(std::string_view text);
    bool FoundIn(std::string_view haystack) const;
    bool StartOf(std::string_view haystack) const;
    bool Empty() const { return lower.empty(); }

private:
    std::string lower;
};

inline constexpr int kNoLine = -1;

// The first line from `start` on whose searched part contains `text`, going round past the
// end to the first line and on up to `start` itself; kNoLine when no line has it. A start at
// or past the end begins at the first line.
int FindLineContaining(const ListModel& list, std::string_view text, size_t start);
// The same for a searched part that begins with `prefix` (type-ahead).
int FindLineStartingWith(const ListModel& list, std::string_view prefix, size_t start);

// Where a find goes on from: the line after the selected one, or the first line.
size_t LineAfterSelection(const ListModel& list);

}  // namespace qv

// The one rule for finding lines of a list: what part of a line is searched, case-insensitive
// matching over the bytes, and where a search starts, goes round and stops.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ListModel.h"
#include "framework/ListSearch.h"

namespace qv {
namespace {

struct PartCase {
    const char* name;
    std::string line;
    SearchPart part;
    std::string expected;
};

const std::vector<PartCase> kPartCases = {
    {"site after one space", "0.0.0.0 example.com", SearchPart::SiteName, "example.com"},
    {"site after tabs and spaces", "0.0.0.0\t \tads.example  # seen", SearchPart::SiteName,
     "ads.example  # seen"},
    {"leading blanks before the address", "  127.0.0.1   localhost", SearchPart::SiteName,
     "localhost"},
    {"several names: all after the address", "10.0.0.1 a.example b.example", SearchPart::SiteName,
     "a.example b.example"},
    {"address alone has no site", "0.0.0.0", SearchPart::SiteName, ""},
    {"address and blanks alone", "0.0.0.0   ", SearchPart::SiteName, ""},
    {"empty line", "", SearchPart::SiteName, ""},
    {"whole line is all of it", "  Quorvex Log Created", SearchPart::WholeLine,
     "  Quorvex Log Created"},
};

// SCOPED_TRACE puts the row's name on any failure, because every row runs inside this one test.
TEST(ListSearch, SearchedPartOfALine) {
    for (const PartCase& c : kPartCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SearchedPart(c.line, c.part), c.expected);
    }
}

// One row gives both answers for a needle: whether it occurs anywhere in the haystack, and whether
// the haystack begins with it.
struct MatchCase {
    const char* name;
    std::string haystack;
    std::string text;
    bool contains;
    bool startsWith;
};

// "aaab" with "aab" fails at the third byte when tried at position 0, so the match at position 1
// is only found if the search restarts there. "xab" with "ba" shows that byte order matters. Empty
// text counts as found in, and as a start of, any haystack. Only the ASCII letters fold. '@' and
// '`' differ by the same 32 that separates upper and lower case letters, so folding by that bit
// alone would wrongly match them.
const std::vector<MatchCase> kMatchCases = {
    {"same case", "example.com", "ample", true, false},
    {"haystack in capitals", "EXAMPLE.COM", "ample", true, false},
    {"text in capitals", "example.com", "EXAM", true, true},
    {"mixed", "Ads.Tracker.Example", "tRACKer.ex", true, false},
    {"at the very end", "example.com", ".com", true, false},
    {"a false start before the match", "aaab", "aab", true, false},
    {"one byte", "abc", "C", true, false},
    {"two bytes", "xab", "AB", true, false},
    {"two bytes the other way round", "xab", "ba", false, false},
    {"first and last bytes right, middle wrong", "example.com", "exbmple", false, false},
    {"longer than the haystack", "abc", "abcd", false, false},
    {"absent", "example.com", "exampel", false, false},
    {"empty text is in everything", "abc", "", true, true},
    {"empty haystack", "", "a", false, false},
    {"prefix of the whole", "example.com", "example.com", true, true},
    // Case folding is ASCII only: the bytes of another code page stay as they are.
    {"no folding above ASCII", "caf\xc9.example", "caf\xe9", false, false},
    {"bytes above ASCII match themselves", "caf\xe9.example", "CAF\xe9", true, true},
    {"no folding of neighbours of letters", "a@b", "`", false, false},
};

TEST(ListSearch, CaseInsensitiveContainsAndStartsWith) {
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(c.name);
        // One NoCaseText is built from the needle and asked both questions, so a mismatch between
        // FoundIn and StartOf shows up in the same row.
        NoCaseText text(c.text);
        EXPECT_EQ(text.FoundIn(c.haystack), c.contains);
        EXPECT_EQ(text.StartOf(c.haystack), c.startsWith);
    }
}

// The lines are appended in order, so each line's index is its position in the vector. The search
// part is set after the lines are in.
ListModel MakeList(const std::vector<std::string>& lines, SearchPart part) {
    ListModel list;
    for (const std::string& line : lines) {
        list.Append(line);
    }
    list.SetSearchPart(part);
    return list;
}

const std::vector<std::string> kRestrictions = {
    "0.0.0.0 ads.example.com",       // 0
    "0.0.0.0 news.example.org",      // 1
    "127.0.0.1 localhost",           // 2
    "0.0.0.0\tADS.tracker.example",  // 3
    "0.0.0.0 shop.example.net",      // 4
};

// The expected values are line indices, or kNoLine when nothing matches.
struct FindCase {
    const char* name;
    std::string text;
    size_t start;
    SearchPart part;
    int contains;
    int startsWith;
};

const std::vector<FindCase> kFindCases = {
    {"from the first line", "ads", 0, SearchPart::SiteName, 0, 0},
    {"the start line itself counts first", "ads", 3, SearchPart::SiteName, 3, 3},
    {"goes on after the start", "example", 2, SearchPart::SiteName, 3, kNoLine},
    {"goes round past the end", "news", 2, SearchPart::SiteName, 1, 1},
    {"goes round to the start line itself", "local", 3, SearchPart::SiteName, 2, 2},
    {"start past the end begins at the first", "shop", 99, SearchPart::SiteName, 4, 4},
    {"nowhere", "nosuch", 1, SearchPart::SiteName, kNoLine, kNoLine},
    {"the address is not searched", "0.0.0.0", 0, SearchPart::SiteName, kNoLine, kNoLine},
    {"nor a piece of it", "127", 0, SearchPart::SiteName, kNoLine, kNoLine},
    {"the whole line is searched", "127", 0, SearchPart::WholeLine, 2, 2},
    {"whole lines start with the address", "0.0.0.0", 3, SearchPart::WholeLine, 3, 3},
    {"whole lines: a site is no start", "ads", 0, SearchPart::WholeLine, 0, kNoLine},
};

TEST(ListSearch, FindLineFromAStartGoingRoundOnce) {
    for (const FindCase& c : kFindCases) {
        SCOPED_TRACE(c.name);
        ListModel list = MakeList(kRestrictions, c.part);
        // Both finders get the same list, text and start, so each row checks that their
        // wrap-around rules agree.
        EXPECT_EQ(FindLineContaining(list, c.text, c.start), c.contains);
        EXPECT_EQ(FindLineStartingWith(list, c.text, c.start), c.startsWith);
    }
}

TEST(ListSearch, EmptyListAndDeletedLines) {
    ListModel empty;
    // An empty list gives kNoLine whatever the start, including one past any line.
    EXPECT_EQ(FindLineContaining(empty, "a", 0), kNoLine);
    EXPECT_EQ(FindLineStartingWith(empty, "a", 5), kNoLine);

    // A deleted line's bytes stay in their block, but it is no longer found.
    ListModel list = MakeList(kRestrictions, SearchPart::SiteName);
    // After Delete(1) the later lines move down one index, so "shop", at 4 before, is found at 3.
    list.Delete(1);
    EXPECT_EQ(FindLineContaining(list, "news", 0), kNoLine);
    EXPECT_EQ(FindLineContaining(list, "shop", 0), 3);
}

TEST(ListSearch, TheFindGoesOnAfterTheSelection) {
    ListModel list = MakeList(kRestrictions, SearchPart::SiteName);
    EXPECT_EQ(LineAfterSelection(list), 0u);
    list.Select(2);
    EXPECT_EQ(LineAfterSelection(list), 3u);
    // From the last line the next search begins again at the first.
    list.Select(4);
    EXPECT_EQ(FindLineContaining(list, "example", LineAfterSelection(list)), 0);
}

}  // namespace
}  // namespace qv

// Checking a site: what the resolver answered and the restriction list give the answer, the
// address shown, the list line to show and the listed name above the site. Domain only.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "domain/LineStore.h"
#include "domain/SiteCheck.h"

namespace qv {
namespace {

using A = SiteCheck::Answer;
using Strings = std::vector<std::string>;

// Builds a lookup that found the given addresses, kept in their order; the order matters, because
// the shown address is picked among them.
NameLookup Found(Strings addresses) {
    NameLookup lookup;
    lookup.outcome = NameLookup::Outcome::Found;
    lookup.addresses = std::move(addresses);
    return lookup;
}

// Builds a lookup with only an outcome and no addresses, for the failed and no-such-name cases.
NameLookup Outcome(NameLookup::Outcome outcome) {
    NameLookup lookup;
    lookup.outcome = outcome;
    return lookup;
}

// Gives each answer its name so a mismatch prints readable text; the return after the switch
// covers a value outside the enumerators.
const char* Name(A answer) {
    switch (answer) {
        case A::Restricted:
            return "Restricted";
        case A::NotRestricted:
            return "NotRestricted";
        case A::NotInEffect:
            return "NotInEffect";
        case A::NoSuchName:
            return "NoSuchName";
        case A::NoAnswer:
            return "NoAnswer";
    }
    return "?";
}

struct CheckCase {
    const char* what;
    const char* name;
    std::optional<NameLookup> lookup;  // nothing: no answer in time
    Strings list;
    A answer;
    std::string address;
    // line is the index in list of the line to show, or nullopt for none; parent is empty when no
    // listed name lies above the site.
    std::optional<size_t> line;
    std::string parent;
};

TEST(SiteCheck, AnswerAddressLineAndParent) {
    // The three forms of one site; music.youtube.com is none of them, so its only relation to this
    // list is the listed parent youtube.com.
    const Strings youtube = {"0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com",
                             "0.0.0.0 m.youtube.com"};
    const std::vector<CheckCase> cases = {
        {"blocked by its list line",
         "www.example.com",
         Found({"0.0.0.0"}),
         {"127.0.0.1 localhost", "0.0.0.0 www.example.com"},
         A::Restricted,
         "0.0.0.0",
         1,
         ""},
        {"any case, one trailing dot",
         "WWW.Example.COM.",
         Found({"0.0.0.0"}),
         {"0.0.0.0 www.example.com"},
         A::Restricted,
         "0.0.0.0",
         0,
         ""},
        {"a list line in upper case",
         "ads.example",
         Found({"0.0.0.0"}),
         {"0.0.0.0 ADS.Example"},
         A::Restricted,
         "0.0.0.0",
         0,
         ""},
        {"blocked with 127.0.0.1",
         "ads.example",
         Found({"127.0.0.1"}),
         {"127.0.0.1 ads.example"},
         A::Restricted,
         "127.0.0.1",
         0,
         ""},
        {"blocked with ::",
         "v6.example",
         Found({"::"}),
         {":: v6.example"},
         A::Restricted,
         "::",
         0,
         ""},
        {"::1 spelled out in the list",
         "v6.example",
         Found({"::1"}),
         {"0:0:0:0:0:0:0:1 v6.example"},
         A::Restricted,
         "::1",
         0,
         ""},
        {"an IPv4-mapped blocking address",
         "v6.example",
         Found({"::ffff:0.0.0.0"}),
         {},
         A::Restricted,
         "::ffff:0.0.0.0",
         std::nullopt,
         ""},
        {"blocked elsewhere (a filtering name service): no line",
         "tracker.example",
         Found({"0.0.0.0"}),
         {"0.0.0.0 other.example"},
         A::Restricted,
         "0.0.0.0",
         std::nullopt,
         ""},
        {"led to the address its line gives (a redirect)",
         "social.example",
         Found({"10.0.0.5"}),
         {"0.0.0.0 a.example", "10.0.0.5 social.example"},
         A::Restricted,
         "10.0.0.5",
         1,
         ""},
        {"of several addresses, the blocking one, wherever it is",
         "mixed.example",
         Found({"93.184.216.34", "2606:2800:220:1::1", "0.0.0.0"}),
         {"0.0.0.0 mixed.example"},
         A::Restricted,
         "0.0.0.0",
         0,
         ""},
        {"the line with the address given, of two naming the site",
         "two.example",
         Found({"::", "0.0.0.0"}),
         {"0.0.0.0 two.example", ":: two.example"},
         A::Restricted,
         "::",
         1,
         ""},
        {"a blocking address no line gives: the first blocking line",
         "odd.example",
         Found({"0.0.0.0"}),
         {"10.0.0.1 odd.example", "127.0.0.1 odd.example"},
         A::Restricted,
         "0.0.0.0",
         1,
         ""},
        {"a line of several names, with a remark",
         "b.example",
         Found({"0.0.0.0"}),
         {"0.0.0.0 a.example b.example # two at once"},
         A::Restricted,
         "0.0.0.0",
         0,
         ""},
        {"tabs and runs of blanks separate the fields",
         "b.example",
         Found({"0.0.0.0"}),
         {"  0.0.0.0\t\ta.example \t b.example.  "},
         A::Restricted,
         "0.0.0.0",
         0,
         ""},
        {"a name after the remark is not listed",
         "b.example",
         Found({"192.0.2.9"}),
         {"0.0.0.0 a.example #b.example"},
         A::NotRestricted,
         "192.0.2.9",
         std::nullopt,
         ""},
        {"a line of one word names its site with no address",
         "b.example",
         Found({"192.0.2.9"}),
         {"b.example"},
         A::NotInEffect,
         "192.0.2.9",
         0,
         ""},
        {"not restricted, a parent listed", "music.youtube.com", Found({"142.250.180.14"}), youtube,
         A::NotRestricted, "142.250.180.14", std::nullopt, "youtube.com"},
        {"the nearest parent of two",
         "a.b.example.com",
         Found({"192.0.2.1"}),
         {"0.0.0.0 example.com", "0.0.0.0 b.example.com"},
         A::NotRestricted,
         "192.0.2.1",
         std::nullopt,
         "b.example.com"},
        {"a name ending alike is no parent",
         "youtube.com",
         Found({"142.250.180.14"}),
         {"0.0.0.0 tube.com", "0.0.0.0 ube.com"},
         A::NotRestricted,
         "142.250.180.14",
         std::nullopt,
         ""},
        {"a child listed is no parent",
         "youtube.com",
         Found({"142.250.180.14"}),
         {"0.0.0.0 www.youtube.com"},
         A::NotRestricted,
         "142.250.180.14",
         std::nullopt,
         ""},
        {"a parent in a remark is no parent",
         "music.youtube.com",
         Found({"142.250.180.14"}),
         {"0.0.0.0 a.example # youtube.com"},
         A::NotRestricted,
         "142.250.180.14",
         std::nullopt,
         ""},
        {"a line in a comment is not listed",
         "www.example.com",
         Found({"93.184.216.34"}),
         {"# 0.0.0.0 www.example.com"},
         A::NotRestricted,
         "93.184.216.34",
         std::nullopt,
         ""},
        {"of several addresses, none blocking: the first",
         "dual.example",
         Found({"2606:2800:220:1::1", "93.184.216.34"}),
         {},
         A::NotRestricted,
         "2606:2800:220:1::1",
         std::nullopt,
         ""},
        {"listed but the system gives another address",
         "www.example.com",
         Found({"93.184.216.34"}),
         {"0.0.0.0 a.example", "0.0.0.0 www.example.com"},
         A::NotInEffect,
         "93.184.216.34",
         1,
         ""},
        {"no such name",
         "nothing.invalid",
         Outcome(NameLookup::Outcome::NoSuchName),
         {"0.0.0.0 other.invalid"},
         A::NoSuchName,
         "",
         std::nullopt,
         ""},
        {"no such name, but listed: its line is not in effect",
         "nothing.invalid",
         Outcome(NameLookup::Outcome::NoSuchName),
         {"0.0.0.0 other.invalid", "0.0.0.0 Nothing.Invalid"},
         A::NoSuchName,
         "",
         1,
         ""},
        {"the name service failed",
         "www.example.com",
         Outcome(NameLookup::Outcome::Failed),
         {"0.0.0.0 www.example.com"},
         A::NoAnswer,
         "",
         std::nullopt,
         ""},
        {"no answer in time",
         "www.example.com",
         std::nullopt,
         {"0.0.0.0 www.example.com"},
         A::NoAnswer,
         "",
         std::nullopt,
         ""},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lines are appended in the list's order, so the expected indexes are positions in the
        // case's list.
        LineVector lines;
        for (const std::string& line : c.list) {
            lines.Append(line);
        }
        // The name goes in as typed; folding case and dropping the one trailing dot are left to
        // CheckSite, as the mixed-case cases show.
        SiteCheck check = CheckSite(c.name, c.lookup, lines);
        // Compared as names, so a wrong answer shows which one came back.
        EXPECT_STREQ(Name(check.answer), Name(c.answer));
        EXPECT_EQ(check.address, c.address);
        EXPECT_EQ(check.line, c.line);
        EXPECT_EQ(check.parent, c.parent);
    }
}

TEST(SiteCheck, BlockingAddresses) {
    const std::vector<std::pair<const char*, bool>> cases = {
        {"0.0.0.0", true},
        {"127.0.0.1", true},
        {"127.1.2.3", true},
        {"::", true},
        {"::1", true},
        {"0:0::1", true},
        {"::ffff:127.0.0.1", true},
        {"::ffff:0.0.0.0", true},
        {"0.0.0.1", false},
        {"128.0.0.1", false},
        {"126.255.255.255", false},
        {"::2", false},
        {"fe80::1", false},
        {"::ffff:10.0.0.1", false},
        {"10.0.0.1", false},
        {"1::", false},
        {"not an address", false},
        {"", false},
    };
    for (const auto& [address, blocking] : cases) {
        // The address is printed on failure, since one loop runs every case.
        EXPECT_EQ(IsBlockingAddress(address), blocking) << address;
    }
}

}  // namespace
}  // namespace qv

// The rules for what a new restriction's URL and IP address fields accept.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "domain/HostNameInput.h"
#include "platform/HostNames.h"
#include "platform/Text.h"
#include "support/FrontEndText.h"

namespace qv {
namespace {

// One row of a parameterised table: `name` becomes the gtest name suffix and is all that PrintTo
// shows, and an empty `expected` means the input must be refused.
struct InputCase {
    const char* name;
    std::string typed;  // UTF-8; handed to the core as the front end would
    std::optional<std::string> expected;
};

// gtest finds this overload through the argument's namespace and uses it in failure output, so a
// row built from 253-character names prints only as its short name.
void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

// Used to reach the label length limit exactly: Label('a', 63) is the longest label accepted, and
// Label('a', 64) is refused.
std::string Label(char c, size_t length) {
    return std::string(length, c);
}

// Four labels joined by dots, `total` characters in all.
std::string NameOfLength(size_t total) {
    // Three 63-character labels plus three dots take 192 characters, so the last label gets total
    // − 192 = total − 3 * 64. For 253 that is 61 'd's and for 254 it is 62. A total below 192
    // would wrap the unsigned subtraction.
    return Label('a', 63) + "." + Label('b', 63) + "." + Label('c', 63) + "." +
           Label('d', total - 3 * 64);
}

// An empty optional, which compares equal to a refused result from the checks.
const std::optional<std::string> kRefused;

class HostNameCases : public ::testing::TestWithParam<InputCase> {};

// The typed text passes through test::FrontEndText first, so CheckedHostName receives it in the
// form the front end hands over, not as raw UTF-8.
TEST_P(HostNameCases, GivesTheHostNameOrRefuses) {
    const InputCase& c = GetParam();
    EXPECT_EQ(CheckedHostName(test::FrontEndText(c.typed)), c.expected);
}

// The letters keep their case here; the list line is lower-cased when it is added.
INSTANTIATE_TEST_SUITE_P(
    Url, HostNameCases,
    ::testing::Values(
        InputCase{"PlainName", "www.example.com", "www.example.com"},
        InputCase{"EveryUrlPart", "https://user@www.Example.com:8080/a?b#c", "www.Example.com"},
        InputCase{"PathAndQuery", "https://www.example.com/page?x=1", "www.example.com"},
        InputCase{"NoSchemeWithPath", "example.com/path", "example.com"},
        InputCase{"SchemeRelative", "//cdn.example/x.js", "cdn.example"},
        InputCase{"OtherScheme", "ftp://files.example/", "files.example"},
        InputCase{"PortOnly", "www.example.com:443", "www.example.com"},
        InputCase{"UserAndPassword", "http://me:pw@host.example", "host.example"},
        InputCase{"TrailingDot", "www.example.com.", "www.example.com"},
        InputCase{"TwoTrailingDots", "www.example.com..", kRefused},
        InputCase{"BlanksAround", " \tspaced.example  ", "spaced.example"},
        InputCase{"Underscores", "_dmarc.ads_1.example", "_dmarc.ads_1.example"},
        InputCase{"Hyphen", "my-site.example", "my-site.example"},
        InputCase{"SingleLabel", "localhost", "localhost"},
        InputCase{"Label63", Label('a', 63) + ".example", Label('a', 63) + ".example"},
        InputCase{"Label64", Label('a', 64) + ".example", kRefused},
        InputCase{"Total253", NameOfLength(253), NameOfLength(253)},
        InputCase{"Total254", NameOfLength(254), kRefused},
        InputCase{"International", "bücher.example", "xn--bcher-kva.example"},
        InputCase{"InternationalCapital", "Bücher.example", "xn--bcher-kva.example"},
        InputCase{"InternationalInUrl", "http://bücher.example/seite", "xn--bcher-kva.example"},
        InputCase{"DisallowedCodePoint", "a\u0081b.example", kRefused},
        InputCase{"SpaceInside", "my site.example", kRefused},
        InputCase{"CommentSign", "#evil", kRefused},
        InputCase{"Punctuation", "ex!ample.com", kRefused},
        InputCase{"EmptyLabel", "a..example", kRefused},
        InputCase{"LeadingDot", ".example", kRefused}, InputCase{"OnlyADot", ".", kRefused},
        InputCase{"OnlyBlanks", "   ", kRefused}, InputCase{"OnlyAScheme", "https://", kRefused}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

#ifndef _WIN32
// libidn2 refuses symbols that the newer rules leave out; Wine's IdnToAscii follows the older
// mapping and converts them ("×" to "xn--rca"), so these run on Linux only.
INSTANTIATE_TEST_SUITE_P(UrlSymbols, HostNameCases,
                         ::testing::Values(InputCase{"Times", "×.example", kRefused},
                                           InputCase{"Fraction", "¼.example", kRefused}),
                         [](const ::testing::TestParamInfo<InputCase>& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so every name in these tables is written as an identifier.
                             return std::string(info.param.name);
                         });
#endif

// Shares InputCase with the host-name table. Here an empty `expected` means the address field
// refuses the input.
class IpAddressCases : public ::testing::TestWithParam<InputCase> {};

TEST_P(IpAddressCases, TakesAnIpv4OrIpv6Address) {
    const InputCase& c = GetParam();
    // Unlike the host-name test, the typed text goes to CheckedIpAddress as it is, without the
    // front-end conversion.
    EXPECT_EQ(CheckedIpAddress(c.typed), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ip, IpAddressCases,
    ::testing::Values(InputCase{"AnyAddress4", "0.0.0.0", "0.0.0.0"},
                      InputCase{"Loopback4", "127.0.0.1", "127.0.0.1"},
                      InputCase{"AnyAddress6", "::", "::"}, InputCase{"Loopback6", "::1", "::1"},
                      InputCase{"Documentation6", "2001:db8::1", "2001:db8::1"},
                      InputCase{"Mapped6", "::ffff:10.0.0.1", "::ffff:10.0.0.1"},
                      InputCase{"BlanksAround", "  10.0.0.1\t", "10.0.0.1"},
                      InputCase{"OctetTooLarge", "999.1.1.1", kRefused},
                      InputCase{"ThreeParts", "1.2.3", kRefused},
                      InputCase{"WithPrefix", "1.2.3.4/24", kRefused},
                      InputCase{"TwoAddresses", "1.2.3.4 5.6.7.8", kRefused},
                      InputCase{"TwoGaps6", "2001:db8::1::2", kRefused},
                      InputCase{"HostName", "localhost", kRefused},
                      InputCase{"Empty", "", kRefused}),
    [](const ::testing::TestParamInfo<InputCase>& info) { return std::string(info.param.name); });

TEST(HostNameInput, CuttingLeavesAPlainNameAlone) {
    // Checked separately from the conversion: cutting alone never changes letters or case.
    EXPECT_EQ(CutToHostName("Bücher.Example"), "Bücher.Example");
    EXPECT_EQ(CutToHostName("https://Ads.Example./x"), "Ads.Example");
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

// The names the computer reaches itself by, which Add refuses, in any case.
TEST(OwnComputerNames, LoopbackNamesAndTheMachinesOwnName) {
    // Names are matched regardless of case, and one trailing dot is allowed.
    for (const char* name :
         {"localhost", "LocalHost", "LOCALHOST", "localhost.", "localhost.localdomain",
          "Localhost.LocalDomain", "ip6-localhost", "ip6-loopback"}) {
        EXPECT_TRUE(IsOwnComputerName(name)) << name;
    }
    // Near misses that must not count: a longer name under localhost, a prefix glued onto it,
    // another ip6- name, an ordinary site and the empty string.
    for (const char* name :
         {"localhost.example", "mylocalhost", "ip6-allnodes", "example.com", ""}) {
        EXPECT_FALSE(IsOwnComputerName(name)) << name;
    }
    const std::string own = MachineHostName();
    // The next two checks mean nothing with an empty machine name, so the test stops here if the
    // platform gave none.
    ASSERT_FALSE(own.empty());
    EXPECT_TRUE(IsOwnComputerName(own));
    // The machine's name counts both as the platform returns it and in lower case.
    EXPECT_TRUE(IsOwnComputerName(ToLowerAscii(own)));
}

TEST(OwnComputerNames, LoopbackAddresses) {
    // Every IPv4 address under 127 counts, as does ::1 in any spelling, including zero-padded and
    // uncompressed forms.
    for (const char* ip : {"127.0.0.1", "127.0.1.1", "127.255.255.254", "::1", "0:0:0:0:0:0:0:1",
                           "::0001", "0::1"}) {
        EXPECT_TRUE(IsLoopbackAddress(ip)) << ip;
    }
    for (const char* ip : {"0.0.0.0", "10.0.0.1", "128.0.0.1", "1::", "::", "::2", "1::1",
                           "127.example", "", "localhost"}) {
        EXPECT_FALSE(IsLoopbackAddress(ip)) << ip;
    }
}

// Lines whose removal asks first: a loopback address for one of the computer's own names.
TEST(OwnComputerNames, LinesThatLetTheComputerReachItself) {
    // Lower-cased so the built line uses a spelling that IsOwnComputerName was shown to accept
    // above.
    const std::string own = ToLowerAscii(MachineHostName());
    struct Case {
        std::string line;
        bool reachesItself;
    };
    // A line qualifies when its address is loopback and any of its names is the computer's own. A
    // name after '#' is comment and does not count, and a line without an address never qualifies.
    const Case cases[] = {
        {"127.0.0.1 localhost", true},
        {"::1 localhost ip6-localhost ip6-loopback", true},
        {"::1\tip6-loopback", true},
        {"127.0.0.1 localhost.localdomain localhost", true},
        {"127.0.1.1 " + own, true},
        {"127.0.0.1 other.example localhost", true},
        {"0.0.0.0 localhost", false},
        {"127.0.0.1 ads.example", false},
        {"127.0.0.1 ads.example # localhost", false},
        {"localhost", false},
        {"", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LetsTheComputerReachItself(c.line), c.reachesItself) << c.line;
    }
}

}  // namespace
}  // namespace qv

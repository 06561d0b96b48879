// The blocklist readers: every format a blocklist comes in, mixed, in pieces of any size,
// through the same checks as Add, into a list that may name some of its names already.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "domain/BlocklistImport.h"
#include "domain/BlocklistReader.h"
#include "domain/ImportJob.h"
#include "domain/LineStore.h"
#include "domain/SiteForms.h"
#include "platform/HostNames.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "support/TempRoot.h"

namespace qv {
namespace {

using Lines = std::vector<std::string>;
using namespace std::string_literals;

Lines Strings(const ImportedLines& lines) {
    Lines out;
    for (size_t i = 0; i < lines.size(); ++i) {
        out.push_back(lines.Line(i));
    }
    return out;
}

struct ReaderCase {
    const char* name;
    std::string source;
    Lines listed;    // the list before the import
    Lines expected;  // the new lines, in order
    size_t alreadyListed;
    size_t notHostNames;
};

std::ostream& operator<<(std::ostream& out, const ReaderCase& c) {
    return out << c.name;
}

LineVector StoreOf(const Lines& lines) {
    LineVector store;
    for (const std::string& line : lines) {
        store.Append(line);
    }
    return store;
}

// The import of `source` handed over in pieces of `piece` bytes (0: whole).
struct Imported {
    Lines lines;
    ImportCounts counts;
};
Imported ImportText(const std::string& source, const Lines& listed, size_t piece,
                    bool wholeSite = false, const std::string& ownName = "quorvex-test-box") {
    LineVector list = StoreOf(listed);
    BlocklistImport import(list, {}, wholeSite, ownName);
    BlocklistLineSplitter splitter(import);
    if (piece == 0) {
        splitter.Feed(source);
    } else {
        for (size_t at = 0; at < source.size(); at += piece) {
            splitter.Feed(std::string_view(source).substr(at, piece));
        }
    }
    splitter.Finish();
    const ImportCounts counts = import.Counts();
    return {Strings(import.TakeNewLines()), counts};
}

// The same import through the job that reads a file: in windows of `windows.window` bytes,
// the whole lines of each window read by two threads from `windows.twoThreadsFrom` bytes on,
// and the list filed and the lines settled by two threads from `twoThreadsFrom` lines on.
Imported ImportFile(const std::string& source, const Lines& listed, ImportJob::Windows windows,
                    size_t twoThreadsFrom, bool wholeSite = false) {
    test::TempRoot root;
    const std::unique_ptr<Platform> platform = CreatePlatform(PathMap::ForRoot(root.String()));
    test::WriteBytes(root / "list.txt", source);
    LineVector list = StoreOf(listed);
    ImportJob job(list, {}, wholeSite, twoThreadsFrom, "quorvex-test-box");
    job.ReadFileIn(windows);
    EXPECT_TRUE(job.OpenFile(platform->Files(), (root / "list.txt").string()));
    EXPECT_TRUE(job.ReadFile());
    EXPECT_TRUE(job.Result().read);
    EXPECT_EQ(job.Lines(), static_cast<size_t>(std::count(source.begin(), source.end(), '\n')) +
                               (source.empty() || source.back() == '\n' ? 0 : 1));
    return {Strings(job.Result().newLines), job.Result().counts};
}

// The ways a source is read in large imports: in windows small enough for many, some too
// small to hold a whole line, on two threads from the first line on.
const ImportJob::Windows kTwoThreadWindows[] = {{1, 1}, {3, 1}, {16, 4}, {64, 1}, {4096, 1024}};

class BlocklistReaders : public ::testing::TestWithParam<ReaderCase> {};

// Every piece size gives the same result: a CR, a BOM or a line end split between two pieces
// reads as one.
TEST_P(BlocklistReaders, ReadsEachFormatInPiecesOfAnySize) {
    const ReaderCase& c = GetParam();
    for (size_t piece : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{7}}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        Imported got = ImportText(c.source, c.listed, piece);
        EXPECT_EQ(got.lines, c.expected);
        EXPECT_EQ(got.counts.added, c.expected.size());
        EXPECT_EQ(got.counts.alreadyListed, c.alreadyListed);
        EXPECT_EQ(got.counts.notHostNames, c.notHostNames);
    }
}

// Read in windows by two threads, with the list filed and the lines settled by two: the same
// lines, counts and lines read, however the windows cut the lines.
TEST_P(BlocklistReaders, ReadsEachFormatInWindowsOnTwoThreads) {
    const ReaderCase& c = GetParam();
    for (const ImportJob::Windows& windows : kTwoThreadWindows) {
        SCOPED_TRACE("windows of " + std::to_string(windows.window));
        Imported got = ImportFile(c.source, c.listed, windows, 1);
        EXPECT_EQ(got.lines, c.expected);
        EXPECT_EQ(got.counts.added, c.expected.size());
        EXPECT_EQ(got.counts.alreadyListed, c.alreadyListed);
        EXPECT_EQ(got.counts.notHostNames, c.notHostNames);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BlocklistReaders,
    ::testing::Values(
        ReaderCase{"Empty", "", {}, {}, 0, 0}, ReaderCase{"OnlyLineEnds", "\n\r\n\n", {}, {}, 0, 0},
        ReaderCase{"HostsFormat",
                   "0.0.0.0 ads.example\n127.0.0.1\tt.example\n",
                   {},
                   {"0.0.0.0 ads.example", "0.0.0.0 t.example"},
                   0,
                   0},
        ReaderCase{"HostsLineWithSeveralNamesAndARemark",
                   "0.0.0.0  a.example \t b.example c.example   # ad servers\n",
                   {},
                   {"0.0.0.0 a.example", "0.0.0.0 b.example", "0.0.0.0 c.example"},
                   0,
                   0},
        ReaderCase{"IPv6HostsLine", "::  v6.example\n", {}, {"0.0.0.0 v6.example"}, 0, 0},
        ReaderCase{"AddressWithoutNames", "0.0.0.0\n", {}, {}, 0, 1},
        ReaderCase{"OneNamePerLine",
                   "one.example\ntwo.example\n",
                   {},
                   {"0.0.0.0 one.example", "0.0.0.0 two.example"},
                   0,
                   0},
        ReaderCase{"NameWithRemark", "one.example # tracker\n", {}, {"0.0.0.0 one.example"}, 0, 0},
        ReaderCase{"UrlCutToItsHost",
                   "https://user@Cdn.Example:8443/ads/x.js?a=1\n",
                   {},
                   {"0.0.0.0 cdn.example"},
                   0,
                   0},
        ReaderCase{"AdblockNames",
                   "[Adblock Plus 2.0]\n! Title: test\n||ads.example^\n||Track.Example^\n",
                   {},
                   {"0.0.0.0 ads.example", "0.0.0.0 track.example"},
                   0,
                   0},
        ReaderCase{"OtherAdblockRulesSkipped",
                   "||ads.example^$third-party\n@@||good.example^\n/banner/*\n"
                   "example.com##.ad\nexample.com#@#.ad\n||a.example/path^\n|http://x.example|\n"
                   "*.wild.example\n||only.example^\n",
                   {},
                   {"0.0.0.0 only.example"},
                   0,
                   8},
        ReaderCase{"CommentsAndBlanks",
                   "# hosts\n! adblock\n   \n\t# indented\n\nname.example\n",
                   {},
                   {"0.0.0.0 name.example"},
                   0,
                   0},
        ReaderCase{"CrLfLineEnds",
                   "0.0.0.0 a.example\r\nb.example\r\n||c.example^\r\n",
                   {},
                   {"0.0.0.0 a.example", "0.0.0.0 b.example", "0.0.0.0 c.example"},
                   0,
                   0},
        ReaderCase{"ByteOrderMark",
                   "\xEF\xBB\xBF"
                   "first.example\nsecond.example",
                   {},
                   {"0.0.0.0 first.example", "0.0.0.0 second.example"},
                   0,
                   0},
        ReaderCase{"ByteOrderMarkBeforeAComment",
                   "\xEF\xBB\xBF# list\r\nname.example\r\n",
                   {},
                   {"0.0.0.0 name.example"},
                   0,
                   0},
        ReaderCase{"UpperCase",
                   "0.0.0.0 ADS.Example\nTRACK.EXAMPLE\n||Pix.Example^\n",
                   {},
                   {"0.0.0.0 ads.example", "0.0.0.0 track.example", "0.0.0.0 pix.example"},
                   0,
                   0},
        ReaderCase{"InternationalNames",
                   "b\xC3\xBC"
                   "cher.example\n0.0.0.0 xn--bcher-kva.example\n",
                   {},
                   {"0.0.0.0 xn--bcher-kva.example"},
                   1,
                   0},
        ReaderCase{"InvalidNames",
                   "bad_label-.example..\nno spaces allowed\na..b.example\nunder_score.example\n" +
                       std::string(64, 'a') + ".example\n0.0.0.0 ok.example bad!name\n",
                   {},
                   {"0.0.0.0 under_score.example", "0.0.0.0 ok.example"},
                   0,
                   5},
        ReaderCase{"AddressesAreNoNames", "0.0.0.0 0.0.0.0\n10.0.0.1\n", {}, {}, 0, 2},
        ReaderCase{"OwnComputerNamesRefused",
                   "127.0.0.1 localhost\n::1 ip6-localhost ip6-loopback\nQuorvex-Test-Box\n"
                   "localhost.localdomain.\nkept.example\n",
                   {},
                   {"0.0.0.0 kept.example"},
                   0,
                   5},
        ReaderCase{"DuplicatesWithinTheSource",
                   "dup.example\n0.0.0.0 DUP.example\n||dup.example^\nhttp://dup.example/x\n"
                   "other.example\n",
                   {},
                   {"0.0.0.0 dup.example", "0.0.0.0 other.example"},
                   3,
                   0},
        ReaderCase{
            "DuplicatesAgainstTheList",
            "listed.example\nnew.example\nspaced.example\n",
            {"0.0.0.0 listed.example", "0.0.0.0   spaced.example  ", "127.0.0.1 new.example"},
            {"0.0.0.0 new.example"},
            2,
            0},
        ReaderCase{
            "ListLinesInUpperCaseMatch", "mixed.example\n", {"0.0.0.0 MIXED.example"}, {}, 1, 0},
        ReaderCase{"MixedFile",
                   "\xEF\xBB\xBF# StevenBlack-style header\r\n127.0.0.1 localhost\r\n"
                   "0.0.0.0 h1.example h2.example\r\n! adblock part\r\n||a1.example^\r\n"
                   "||a2.example^$popup\r\nplain.example\r\n\r\nh1.example\r\nnot a name\r\n",
                   {"0.0.0.0 plain.example"},
                   {"0.0.0.0 h1.example", "0.0.0.0 h2.example", "0.0.0.0 a1.example"},
                   2,
                   3},
        ReaderCase{"LastLineWithoutLineEnd",
                   "a.example\nb.example",
                   {},
                   {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                   0,
                   0},
        ReaderCase{"BinaryBytesAreNoNames",
                   "good.example\n\x00hidden.example\nbad.example\x00\x01\x02\n"
                   "\x7F\x80\xFF\xFE\nafter.example\n"s,
                   {},
                   {"0.0.0.0 good.example", "0.0.0.0 after.example"},
                   0,
                   3}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

// With whole sites each name brings the other forms of its site, each line once.
TEST(BlocklistImport, WholeSitesAddTheOtherForms) {
    Imported got = ImportText("example.com\nwww.example.com\nsub.example.org\n",
                              {"0.0.0.0 m.example.com"}, 0, true);
    EXPECT_EQ(got.lines,
              (Lines{"0.0.0.0 example.com", "0.0.0.0 www.example.com", "0.0.0.0 sub.example.org"}));
    EXPECT_EQ(got.counts.added, 3u);
    EXPECT_EQ(got.counts.alreadyListed, 1u);  // www.example.com came with example.com
}

// Many names, half of them listed already and each given twice: every one is found, however
// often the set of lines grows on the way.
TEST(BlocklistImport, ManyNamesAreEachFoundOnce) {
    const size_t kNames = 50000;
    Lines listed;
    std::string source;
    for (size_t i = 0; i < kNames; ++i) {
        if (i % 2 == 0) {
            listed.push_back("0.0.0.0 n" + std::to_string(i) + ".example");
        }
        source += "N" + std::to_string(i) + ".example\n";
    }
    // Read by one thread, and in windows by two.
    for (Imported got : {ImportText(source + source, listed, 4096),
                         ImportFile(source + source, listed, {65536, 4096}, 1000)}) {
        ASSERT_EQ(got.lines.size(), kNames / 2);
        for (size_t k = 0; k < got.lines.size(); ++k) {
            ASSERT_EQ(got.lines[k], "0.0.0.0 n" + std::to_string(2 * k + 1) + ".example");
        }
        EXPECT_EQ(got.counts.added, kNames / 2);
        EXPECT_EQ(got.counts.alreadyListed, kNames / 2 + kNames);
        EXPECT_EQ(got.counts.notHostNames, 0u);
    }
}

// Names drawn from a small pool, so most come again: in the list (twice, in other cases,
// with other blanks) and in the source (in every format). The import must keep exactly the
// lines a plain set of normal forms keeps, first come first kept, over enough lines that
// they are settled in many buckets.
TEST(BlocklistImport, KeepsWhatAPlainSetKeeps) {
    std::mt19937 random(20261213);
    auto name = [&](size_t pool) { return "n" + std::to_string(random() % pool) + ".example"; };
    auto randomCase = [&](std::string text) {
        for (char& c : text) {
            if (c >= 'a' && c <= 'z' && random() % 2 == 0) {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        return text;
    };
    for (size_t pool : {50, 5000, 40000}) {
        Lines listed;
        std::set<std::string> seen;
        for (int i = 0; i < 20000; ++i) {
            const std::string n = name(pool);
            listed.push_back(i % 3 == 0 ? "0.0.0.0\t" + randomCase(n) + "  " : "0.0.0.0 " + n);
            seen.insert("0.0.0.0 " + n);
        }
        listed.push_back("# a remark");
        std::string source;
        Lines expected;
        size_t alreadyListed = 0;
        for (int i = 0; i < 30000; ++i) {
            const std::string n = name(pool);
            switch (i % 3) {
                case 0:
                    source += "0.0.0.0 " + randomCase(n) + "\r\n";
                    break;
                case 1:
                    source += "||" + n + "^\n";
                    break;
                default:
                    source += randomCase(n) + "\n";
            }
            if (seen.insert("0.0.0.0 " + n).second) {
                expected.push_back("0.0.0.0 " + n);
            } else {
                ++alreadyListed;
            }
        }
        SCOPED_TRACE(pool);
        for (Imported got :
             {ImportText(source, listed, 777), ImportFile(source, listed, {8192, 1024}, 1000)}) {
            EXPECT_EQ(got.lines, expected);
            EXPECT_EQ(got.counts.added, expected.size());
            EXPECT_EQ(got.counts.alreadyListed, alreadyListed);
            EXPECT_EQ(got.counts.notHostNames, 0u);
        }
    }
}

// The import keeps its lines in chunks of a few megabytes; a listed line longer than one
// gets a chunk of its own, and the lines after it are still found.
TEST(BlocklistImport, AListedLineLongerThanAChunkIsKeptWithTheLinesAfterIt) {
    const std::string longLine = "0.0.0.0 " + std::string(9 << 20, 'x') + ".example";
    Imported got = ImportText("after.example\nfresh.example\nbefore.example\n",
                              {"0.0.0.0 before.example", longLine, "0.0.0.0 after.example"}, 0);
    EXPECT_EQ(got.lines, Lines{"0.0.0.0 fresh.example"});
    EXPECT_EQ(got.counts.alreadyListed, 2u);
}

// Whole sites over many names: each name's forms are settled together, so a name counts as
// listed only when none of its forms was new, wherever the batches of lines end. Listed
// lines in another case or with tabs count as listed.
TEST(BlocklistImport, WholeSitesOverManyNamesCountEachNameOnce) {
    const size_t kNames = 3000;
    Lines listed;
    std::string source;
    Lines expected;
    size_t alreadyListed = 0;
    for (size_t k = 0; k < kNames; ++k) {
        const std::string site = "site" + std::to_string(k) + ".example";
        if (k % 3 == 0) {
            listed.push_back("0.0.0.0\t" + ToLowerAscii(site) + "  ");
            listed.back()[8] = 'S';  // "Site…"
        }
        const std::vector<std::string> forms = SiteForms(site);
        ASSERT_GE(forms.size(), 2u);
        if (k % 5 == 0) {
            for (const std::string& form : forms) {
                listed.push_back("0.0.0.0 " + form);
            }
        }
        source += (k % 2 == 0 ? site : "WWW." + site) + "\n";
        bool added = false;
        for (const std::string& form : SiteForms(k % 2 == 0 ? site : "www." + site)) {
            const std::string line = "0.0.0.0 " + form;
            if (k % 5 != 0 && !(k % 3 == 0 && line == "0.0.0.0 " + site)) {
                expected.push_back(line);
                added = true;
            }
        }
        alreadyListed += added ? 0 : 1;
    }
    for (Imported got : {ImportText(source + source, listed, 1000, true),
                         ImportFile(source + source, listed, {4096, 512}, 500, true)}) {
        EXPECT_EQ(got.lines, expected);
        EXPECT_EQ(got.counts.added, expected.size());
        EXPECT_EQ(got.counts.alreadyListed, alreadyListed + kNames);
        EXPECT_EQ(got.counts.notHostNames, 0u);
    }
}

// A store that keeps each line's address apart, as the window's list keeps most.
class AddressedLines : public LineVector {
public:
    void LineParts(size_t index, std::string& buffer, std::string_view& head,
                   std::string_view& rest) const override {
        const std::string_view line = Line(index, buffer);
        const size_t blank = line.find(' ');
        const size_t cut = blank == std::string_view::npos || blank == 0 ? 0 : blank + 1;
        head = line.substr(0, cut);
        rest = line.substr(cut);
    }
};

// Only a listed line of the import's address and one name stands for a name, however its
// blanks and capitals go and whether or not the list keeps its address apart.
TEST(BlocklistImport, AListedLineOfTheAddressAndOneNameIsListedHoweverItIsKept) {
    const Lines listed = {"0.0.0.0 Caps.Example",
                          "0.0.0.0  spaced.example ",
                          "0.0.0.0 two.example names.example",
                          "127.0.0.1 other.example",
                          "0.0.0.0\ttab.example",
                          "# 0.0.0.0 comment.example",
                          "0.0.0.0",
                          "0.0.0.0 ",
                          "0.0.0.0 last.example"};
    const std::string source =
        "caps.example\nspaced.example\ntwo.example\nnames.example\nother.example\n"
        "tab.example\ncomment.example\nlast.example\n";
    const Lines expected = {"0.0.0.0 two.example", "0.0.0.0 names.example", "0.0.0.0 other.example",
                            "0.0.0.0 comment.example"};
    for (size_t twoThreadsFrom : {BlocklistImport::kTwoThreadsFrom, size_t{1}}) {
        AddressedLines addressed;
        for (const std::string& line : listed) {
            addressed.Append(line);
        }
        LineVector plain = StoreOf(listed);
        for (const LineStore* list :
             {static_cast<const LineStore*>(&addressed), static_cast<const LineStore*>(&plain)}) {
            SCOPED_TRACE(list == &plain ? "whole lines" : "addresses apart");
            BlocklistImport import(*list, {}, false, "box", twoThreadsFrom);
            BlocklistLineSplitter splitter(import);
            splitter.Feed(source);
            splitter.Finish();
            EXPECT_EQ(import.Counts().alreadyListed, 4u);
            EXPECT_EQ(Strings(import.TakeNewLines()), expected);
        }
    }
}

// The hosts file's hidden lines are listed too: importing them again adds nothing.
TEST(BlocklistImport, HiddenLinesCountAsListed) {
    LineVector list = StoreOf({"0.0.0.0 shown.example"});
    BlocklistImport import(list, {"0.0.0.0\thidden.example"}, false, "box");
    BlocklistLineSplitter splitter(import);
    splitter.Feed("hidden.example\nshown.example\nfresh.example\n");
    splitter.Finish();
    EXPECT_EQ(import.Counts().alreadyListed, 2u);
    EXPECT_EQ(Strings(import.TakeNewLines()), Lines{"0.0.0.0 fresh.example"});
}

// A line far longer than any host line streams past: the splitter never keeps more than the
// longest line it could use, and the lines around it read as usual.
TEST(BlocklistImport, AHundredMegabyteLineIsSkippedWithoutBeingKept) {
    LineVector list;
    BlocklistImport import(list, {}, false, "box");
    BlocklistLineSplitter splitter(import);
    splitter.Feed("before.example\n");
    const std::string piece(1 << 20, 'x');
    for (int i = 0; i < 100; ++i) {
        splitter.Feed(piece);
        ASSERT_EQ(import.Counts().notHostNames, 0u);  // not ended yet
        ASSERT_LE(splitter.Held(), 2 * (kLongestBlocklistLine + 1));
    }
    splitter.Feed(".example\r\nafter.example\n");
    splitter.Finish();
    EXPECT_EQ(import.Counts().notHostNames, 1u);
    EXPECT_EQ(Strings(import.TakeNewLines()),
              (Lines{"0.0.0.0 before.example", "0.0.0.0 after.example"}));
    EXPECT_EQ(splitter.Lines(), 3u);
}

// The longest line that can still be a hosts line is read; one byte more is skipped.
TEST(BlocklistImport, TheLongestLineIsReadOneMoreIsNot) {
    const std::string head = "0.0.0.0 edge.example";
    const std::string fits = head + std::string(kLongestBlocklistLine - head.size(), ' ');
    Imported got = ImportText(fits + "\r\n" + fits + "  \n", {}, 1000);
    EXPECT_EQ(got.lines, Lines{"0.0.0.0 edge.example"});
    EXPECT_EQ(got.counts.notHostNames, 1u);
}

class BlocklistFiles : public ::testing::Test {
protected:
    BlocklistFiles() : platform(CreatePlatform(PathMap::ForRoot(root.String()))) {}

    std::string Path(const std::string& name) { return (root / name).string(); }

    test::TempRoot root;
    std::unique_ptr<Platform> platform;
};

TEST_F(BlocklistFiles, AFileIsReadWholeAndTheListIsNotTouched) {
    test::WriteBytes(root / "list.txt", "0.0.0.0 a.example\r\n" + std::string(200000, 'z') +
                                            "\r\n||b.example^\r\nlisted.example");
    LineVector list = StoreOf({"0.0.0.0 listed.example"});
    ImportResult result = ImportBlocklistFile(platform->Files(), Path("list.txt"), list, {}, false);
    ASSERT_TRUE(result.read);
    EXPECT_EQ(Strings(result.newLines), (Lines{"0.0.0.0 a.example", "0.0.0.0 b.example"}));
    EXPECT_EQ(result.counts.added, 2u);
    EXPECT_EQ(result.counts.alreadyListed, 1u);
    EXPECT_EQ(result.counts.notHostNames, 1u);
    EXPECT_EQ(list.Count(), 1u);
}

TEST_F(BlocklistFiles, AnEmptyFileImportsNothing) {
    test::WriteBytes(root / "empty.txt", "");
    LineVector list;
    ImportResult result =
        ImportBlocklistFile(platform->Files(), Path("empty.txt"), list, {}, false);
    ASSERT_TRUE(result.read);
    EXPECT_TRUE(result.newLines.empty());
    EXPECT_EQ(result.counts.added + result.counts.alreadyListed + result.counts.notHostNames, 0u);
}

TEST_F(BlocklistFiles, AMissingFileOrAFolderFailsWithTheOpen) {
    std::filesystem::create_directory(root / "folder");
    for (const std::string& name : {std::string("missing.txt"), std::string("folder")}) {
        SCOPED_TRACE(name);
        LineVector list;
        ImportResult result = ImportBlocklistFile(platform->Files(), Path(name), list, {}, false);
        EXPECT_FALSE(result.read);
        EXPECT_EQ(result.failure.call, "open");
        EXPECT_EQ(result.failure.path, Path(name));
        EXPECT_NE(result.failure.reason.code, 0);
    }
}

}  // namespace
}  // namespace qv

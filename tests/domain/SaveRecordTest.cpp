// The record of the hosts file as Quorvex last left it: its file format, read back exactly or
// refused when damaged, and the comparison that finds what was changed outside Quorvex.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "domain/FileScrambler.h"
#include "domain/OutsideChanges.h"
#include "domain/SaveRecord.h"
#include "platform/ContentDigest.h"
#include "platform/Platform.h"
#include "support/TempRoot.h"
#include "texts/Texts.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace qv {
namespace {

using Lines = std::vector<std::string>;

// Fixed header values shared by most cases; the damage cases below rely on the formatted text
// containing the digest's hex "0123456789abcdef", the time as " 3 7 " and " 9 5\n", and the size
// as " 4096 ".
SaveRecord Record(Lines lines) {
    SaveRecord record;
    record.identity = FileIdentity{2049, 1234567, 4096, 1765000000, 123456789, true};
    record.digest = 0x0123456789abcdefULL;
    record.time = LocalTime{2003, 3, 7, 9, 5};
    record.lines = std::move(lines);
    return record;
}

// Compares the time member by member and every other field whole, so a difference in any single
// part of the header or in any line fails the test.
void ExpectSame(const SaveRecord& read, const SaveRecord& written) {
    EXPECT_EQ(read.identity, written.identity);
    EXPECT_EQ(read.digest, written.digest);
    EXPECT_EQ(read.time.year, written.time.year);
    EXPECT_EQ(read.time.month, written.time.month);
    EXPECT_EQ(read.time.day, written.time.day);
    EXPECT_EQ(read.time.hour, written.time.hour);
    EXPECT_EQ(read.time.minute, written.time.minute);
    EXPECT_EQ(read.lines, written.lines);
}

// The views own no bytes, so each is copied into a string that compares directly with a
// SaveRecord's lines.
Lines Copies(const RecordedLines& lines) {
    Lines copies;
    for (std::string_view line : lines.Views()) {
        copies.emplace_back(line);
    }
    return copies;
}

// SaveRecord derives from SaveRecordHeader, so the parsed header is assigned onto that base and
// the lines are copied after it; one comparison then serves both kinds of read result.
void ExpectSame(const RecordContent& read, const SaveRecord& written) {
    SaveRecord record;
    static_cast<SaveRecordHeader&>(record) = read.header;
    record.lines = Copies(read.lines);
    ExpectSame(record, written);
}

struct RoundTripCase {
    const char* name;
    SaveRecord record;
};

class SaveRecordRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(SaveRecordRoundTrip, ReadsBackWhatWasWritten) {
    const SaveRecord& written = GetParam().record;
    const std::string bytes = FormatSaveRecord(written);
    // The 22 bytes are the whole version line, newline included, so the test checks it exactly.
    EXPECT_EQ(bytes.substr(0, 22), "Quorvex save record 1\n");
    std::optional<SaveRecord> read = ParseSaveRecord(bytes);
    ASSERT_TRUE(read.has_value()) << bytes;
    ExpectSame(*read, written);
    // The same record is the same bytes: nothing in the format depends on anything else.
    EXPECT_EQ(FormatSaveRecord(*read), bytes);
}

// Zero, negative and all-ones values, a false flag and the time 9999-12-31 23:59 check that signed
// fields, the full 64-bit digest and these time values survive a round trip.
SaveRecord Unusual() {
    SaveRecord record = Record({"0.0.0.0 a.example"});
    record.identity = FileIdentity{0, 0, 0, -5, -1, false};
    record.digest = 0xffffffffffffffffULL;
    record.time = LocalTime{9999, 12, 31, 23, 59};
    return record;
}

// Each case is named by its name field, so a failure report names the case instead of an index.
INSTANTIATE_TEST_SUITE_P(
    Records, SaveRecordRoundTrip,
    ::testing::Values(
        RoundTripCase{"NoLines", Record({})},
        RoundTripCase{"PlainLines",
                      Record({"127.0.0.1 localhost", "0.0.0.0 ads.example", "# a remark"})},
        RoundTripCase{"BackslashesAndLineEnds", Record({"0.0.0.0 a\\b", "\\n is not a line end",
                                                        "cr\rinside", "lf\ninside", "ends in \\"})},
        RoundTripCase{"EveryByte", Record({std::string("nul\0byte", 8), "\x7f\x80\xff high bytes",
                                           "tab\tand  spaces  "})},
        RoundTripCase{"ExtremeNumbers", Unusual()}),
    [](const auto& info) { return std::string(info.param.name); });

// A record is refused whole when any part of it is not as written.
struct DamageCase {
    const char* name;
    // Takes the good record's bytes and returns them with one kind of damage.
    std::string (*damage)(std::string bytes);
    // Caught by a check of its own, not only by the end line's fingerprint.
    bool fieldCheck = true;
};

// Replaces the first occurrence only; the expectation fails the test when the text is absent, so a
// case cannot quietly test the good record.
std::string Replace(std::string bytes, std::string_view from, std::string_view to) {
    size_t at = bytes.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return bytes.replace(at, from.size(), to);
}

// The damage of a field with the end line's fingerprint made to match again, so that only
// the field's own check can refuse it.
std::string Refingerprinted(std::string bytes) {
    // The fingerprint covers every byte before the end line; with no end line the bytes are
    // returned unchanged, so the Empty, Garbage and NoEndLine cases are refused a second time for
    // the same reason.
    size_t end = bytes.rfind("end ");
    if (end == std::string::npos) {
        return bytes;
    }
    std::string body = bytes.substr(0, end);
    ContentDigest digest;
    digest.Add(body.data(), body.size());
    char hex[17];
    // "%016llx" writes 16 zero-padded lowercase hex digits, and hex has room for them plus the
    // terminating NUL.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.Value()));
    return body + "end " + hex + "\n";
}

class SaveRecordDamage : public ::testing::TestWithParam<DamageCase> {};

// Formatted once with two lines; every damage case starts from these bytes.
const std::string kGood = FormatSaveRecord(Record({"0.0.0.0 a.example", "0.0.0.0 b.example"}));

TEST(SaveRecordDamage, GoodRecordIsRead) {
    EXPECT_TRUE(ParseSaveRecord(kGood).has_value());
}

TEST_P(SaveRecordDamage, IsRefused) {
    std::string damaged = GetParam().damage(kGood);
    // A damage that changed nothing would make the refusal checks meaningless.
    ASSERT_NE(damaged, kGood);
    EXPECT_FALSE(ParseSaveRecord(damaged).has_value()) << damaged;
    // Cases with fieldCheck false are damage that only the fingerprint can catch: a changed line,
    // a wrong fingerprint, or bytes after the end line, which Refingerprinted drops. Rebuilding
    // the end line for them would yield a valid record again.
    if (!GetParam().fieldCheck) {
        return;
    }
    // Refused for what is wrong with it, not only for the fingerprint at its end.
    std::string matching = Refingerprinted(damaged);
    EXPECT_FALSE(ParseSaveRecord(matching).has_value()) << matching;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SaveRecordDamage,
    ::testing::Values(
        DamageCase{"Empty", [](std::string) { return std::string(); }},
        DamageCase{"Garbage",
                   [](std::string) { return std::string("\x13\x37garbage\n\xff\xfe\n", 13); }},
        DamageCase{"OtherVersion",
                   [](std::string b) { return Replace(b, "record 1\n", "record 2\n"); }},
        DamageCase{"NoVersionLine",
                   [](std::string b) { return b.substr(b.find('\n') + 1); }},
        DamageCase{"MonthOutOfRange", [](std::string b) { return Replace(b, " 3 7 ", " 13 7 "); }},
        DamageCase{"LeadingZero", [](std::string b) { return Replace(b, " 3 7 ", " 03 7 "); }},
        DamageCase{"SignedSize", [](std::string b) { return Replace(b, " 4096 ", " -4096 "); }},
        DamageCase{"FieldMissing", [](std::string b) { return Replace(b, " 9 5\n", " 9\n"); }},
        DamageCase{"FieldTooMany", [](std::string b) { return Replace(b, " 9 5\n", " 9 5 1\n"); }},
        DamageCase{"KeywordWrong", [](std::string b) { return Replace(b, "digest ", "digets "); }},
        DamageCase{"UpperCaseHex",
                   [](std::string b) { return Replace(b, "0123456789abcdef", "0123456789ABCDEF"); }},
        DamageCase{"ShortHex",
                   [](std::string b) { return Replace(b, "0123456789abcdef", "123456789abcdef"); }},
        DamageCase{"CountTooHigh", [](std::string b) { return Replace(b, "lines 2\n", "lines 3\n"); }},
        DamageCase{"CountTooLow", [](std::string b) { return Replace(b, "lines 2\n", "lines 1\n"); }},
        DamageCase{"CountBeyondTheFile",
                   [](std::string b) { return Replace(b, "lines 2\n", "lines 99999999999\n"); }},
        DamageCase{"LineChanged", [](std::string b) { return Replace(b, "a.example", "x.example"); },
                   false},
        DamageCase{"BadEscape", [](std::string b) { return Replace(b, "a.example", "a\\x.example"); }},
        DamageCase{"BareCarriageReturn",
                   [](std::string b) { return Replace(b, "a.example", "a.exampl\r"); }},
        DamageCase{"EndFingerprintWrong",
                   [](std::string b) {
                       // rfind finds the end line, and adding 4 moves past "end " to the first hex
                       // digit.
                       size_t end = b.rfind("end ") + 4;
                       // Swaps '0' and '1' and turns any other digit into '0', so the byte always
                       // changes while staying a hex digit.
                       b[end] = b[end] == '0' ? '1' : '0';
                       return b;
                   },
                   false},
        DamageCase{"NoEndLine", [](std::string b) { return b.substr(0, b.rfind("end ")); }},
        DamageCase{"BytesAfterTheEnd", [](std::string b) { return b + "0.0.0.0 c.example\n"; },
                   false},
        DamageCase{"CarriageReturnLineEnds",
                   [](std::string b) { return Replace(b, "\n", "\r\n"); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A start reads the header alone when the hosts file is as the record says: it is read from
// the first lines, refused when they are damaged, and does not look further.
TEST(SaveRecordHeader, IsReadFromTheFirstLinesAlone) {
    size_t headerEnd = 0;
    // After five passes headerEnd is the offset just past the fifth newline; adding 1 to each find
    // steps over the newline so the next search starts on the following line.
    for (int line = 0; line < 5; ++line) {
        headerEnd = kGood.find('\n', headerEnd) + 1;
    }
    // The header ends with the line count, so the fifth line must be the count line for the cuts
    // below to fall inside the header.
    ASSERT_EQ(kGood.substr(headerEnd - 8, 8), "lines 2\n");
    // The header carries no lines, so the expected record is the same header with an empty line
    // list.
    const SaveRecord expected = Record({});
    // A whole record, the header alone, a record with a bad escape in a line, and a record without
    // an end line all carry a valid header, so the header reader checks neither the lines nor the
    // fingerprint.
    for (const std::string& bytes :
         {kGood, kGood.substr(0, headerEnd), Replace(kGood, "a.example", "x\\q.example"),
          kGood.substr(0, kGood.rfind("end "))}) {
        std::optional<SaveRecordHeader> header = ParseSaveRecordHeader(bytes);
        ASSERT_TRUE(header.has_value()) << bytes;
        SaveRecord read;
        static_cast<SaveRecordHeader&>(read) = *header;
        ExpectSame(read, expected);
    }
    // Every prefix shorter than the header is refused, including the one that lacks only the count
    // line's final newline.
    for (size_t length = 0; length < headerEnd; ++length) {
        EXPECT_FALSE(ParseSaveRecordHeader(kGood.substr(0, length)).has_value())
            << "cut at " << length;
    }
    // Each damage lies inside the header, including a count that is not a number.
    for (const std::string& bytes :
         {Replace(kGood, "record 1\n", "record 2\n"), Replace(kGood, " 3 7 ", " 13 7 "),
          Replace(kGood, " 4096 ", " -4096 "), Replace(kGood, "digest ", "digets "),
          Replace(kGood, "0123456789abcdef", "0123456789ABCDEF"),
          Replace(kGood, "lines 2\n", "lines two\n")}) {
        EXPECT_FALSE(ParseSaveRecordHeader(bytes).has_value()) << bytes;
    }
}

// A record cut anywhere (a crash of an older writer, a full disk) is never taken for a whole
// one.
TEST(SaveRecordDamage, EveryCutIsRefused) {
    // Lengths run from 0 to one byte short of the whole, so every cut is tried, including the one
    // that drops only the final newline.
    for (size_t length = 0; length < kGood.size(); ++length) {
        EXPECT_FALSE(ParseSaveRecord(kGood.substr(0, length)).has_value()) << "cut at " << length;
    }
}

class SaveRecordFileTest : public ::testing::Test {
protected:
    // The platform maps system paths into the temporary root; root is declared before platform, so
    // it is constructed first and can be used here.
    SaveRecordFileTest() : platform(CreatePlatform(PathMap::ForRoot(root.String()))) {}
    // Turns a system path such as kSaveRecordPath into the real path under the temporary root.
    std::filesystem::path Real(const std::string& systemPath) {
        return std::filesystem::path(platform->Files().MapPath(systemPath));
    }
    test::TempRoot root;
    std::unique_ptr<Platform> platform;
};

// The record is written scrambled, never plain, and read back in memory.
TEST_F(SaveRecordFileTest, WrittenRecordIsReadBack) {
    SaveRecordFile file(platform->Files());
    SaveRecord written = Record({"0.0.0.0 a.example", "# kept", "back\\slash"});
    ASSERT_TRUE(file.Write(written));
    std::string onDisk = test::ReadBytes(Real(kScrambledSaveRecordPath));
    // Scrambling the bytes on disk gives the formatted record again, so the test relies on
    // Scramble being its own inverse.
    FileScrambler::Scramble(onDisk);
    EXPECT_EQ(onDisk, FormatSaveRecord(written));
    EXPECT_FALSE(std::filesystem::exists(Real(kSaveRecordPath)));
    // Neither a plain copy nor a file with the ".new" suffix is left beside the scrambled record
    // after a write.
    EXPECT_FALSE(std::filesystem::exists(Real(kScrambledSaveRecordPath).string() + ".new"));
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(Real(kScrambledSaveRecordPath).c_str(), &st), 0);
    // Only the owner may read and write the record.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
#endif
    SaveRecordFile::ReadResult read = file.Read();
    ASSERT_EQ(read.outcome, SaveRecordFile::Reading::Read);
    ExpectSame(read.record, written);
    SaveRecordFile::HeaderResult head = file.ReadHeader();
    ASSERT_EQ(head.outcome, SaveRecordFile::Reading::Read);
    SaveRecord headerOnly;
    static_cast<SaveRecordHeader&>(headerOnly) = head.header;
    // ReadHeader returns no lines, so the written lines are filled in to compare the rest.
    headerOnly.lines = written.lines;
    ExpectSame(headerOnly, written);
}

// A record larger than the writer's pieces comes back whole, line for line.
TEST_F(SaveRecordFileTest, LongRecordIsWrittenInPiecesAndReadBack) {
    SaveRecordFile file(platform->Files());
    Lines lines;
    // 20000 lines; every 97th, 207 in all, has a backslash, so escapes appear throughout the
    // pieces.
    for (int i = 0; i < 20000; ++i) {
        lines.push_back("0.0.0.0 host" + std::to_string(i) +
                        (i % 97 == 0 ? ".ex\\ample" : ".example"));
    }
    SaveRecord written = Record(lines);
    ASSERT_TRUE(file.Write(written));
    SaveRecordFile::ReadResult read = file.Read();
    ASSERT_EQ(read.outcome, SaveRecordFile::Reading::Read);
    ExpectSame(read.record, written);
}

// A plain record is what an older version left while it ran: it is the newer, read before
// the scrambled one, and gone once a record is written.
TEST_F(SaveRecordFileTest, PlainLeftoverIsReadFirstAndRemovedByAWrite) {
    SaveRecordFile file(platform->Files());
    // The scrambled record is written first, so the plain one written next must win on reading
    // even though both are present.
    ASSERT_TRUE(file.Write(Record({"0.0.0.0 scrambled.example"})));
    SaveRecord plain = Record({"0.0.0.0 plain.example"});
    plain.time = LocalTime{2010, 1, 2, 3, 4};
    test::WriteBytes(Real(kSaveRecordPath), FormatSaveRecord(plain));
    SaveRecordFile::ReadResult read = file.Read();
    ASSERT_EQ(read.outcome, SaveRecordFile::Reading::Read);
    ExpectSame(read.record, plain);
    ASSERT_EQ(file.ReadHeader().outcome, SaveRecordFile::Reading::Read);
    // The header reader also takes the plain record: 2010 is only in the plain one.
    EXPECT_EQ(file.ReadHeader().header.time.year, 2010);
    SaveRecord newer = Record({"0.0.0.0 newer.example"});
    ASSERT_TRUE(file.Write(newer));
    // The write of a newer record removes the plain leftover, so an older record can never shadow
    // it later.
    EXPECT_FALSE(std::filesystem::exists(Real(kSaveRecordPath)));
    read = file.Read();
    ASSERT_EQ(read.outcome, SaveRecordFile::Reading::Read);
    ExpectSame(read.record, newer);
}

TEST_F(SaveRecordFileTest, MissingDamagedAndNoFileAreToldApart) {
    SaveRecordFile file(platform->Files());
    // With neither file present both readers report Missing, not Damaged.
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Missing);
    EXPECT_EQ(file.ReadHeader().outcome, SaveRecordFile::Reading::Missing);
    // Cut in its end line: the header is whole, the record is not.
    std::string cut = kGood.substr(0, kGood.size() - 10);
    FileScrambler::Scramble(cut);
    test::WriteBytes(Real(kScrambledSaveRecordPath), cut);
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Damaged);
    EXPECT_EQ(file.ReadHeader().outcome, SaveRecordFile::Reading::Read);
    // Not scrambled where a scrambled record belongs.
    test::WriteBytes(Real(kScrambledSaveRecordPath), kGood);
    // Plain bytes where scrambled ones belong do not parse once unscrambled, so both readers
    // refuse them.
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Damaged);
    EXPECT_EQ(file.ReadHeader().outcome, SaveRecordFile::Reading::Damaged);
    std::filesystem::remove(Real(kScrambledSaveRecordPath));
    // With only a half-written plain record present, Read reports it as Damaged.
    test::WriteBytes(Real(kSaveRecordPath), kGood.substr(0, kGood.size() / 2));
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Damaged);
    std::filesystem::remove(Real(kSaveRecordPath));
    std::filesystem::create_directory(Real(kSaveRecordPath));
    // A directory at the plain record's path is Damaged, not Missing, for both readers.
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Damaged);
    EXPECT_EQ(file.ReadHeader().outcome, SaveRecordFile::Reading::Damaged);
}

TEST_F(SaveRecordFileTest, RemoveLeavesNoRecord) {
    SaveRecordFile file(platform->Files());
    ASSERT_TRUE(file.Write(Record({"0.0.0.0 a.example"})));
    EXPECT_TRUE(file.Remove());
    EXPECT_EQ(file.Read().outcome, SaveRecordFile::Reading::Missing);
    // Remove reports success when no record is there to remove.
    EXPECT_TRUE(file.Remove());  // nothing there is no failure
}

// The comparison of the recorded lines with the file's.
struct DiffCase {
    const char* name;
    Lines recorded;
    Lines now;
    Lines removed;
    Lines added;
};

class OutsideChangesTest : public ::testing::TestWithParam<DiffCase> {};

TEST_P(OutsideChangesTest, FindsRemovedRestrictionsAndAddedLines) {
    const DiffCase& c = GetParam();
    // The current lines are passed as views, the recorded ones as strings.
    std::vector<std::string_view> now(c.now.begin(), c.now.end());
    OutsideChanges changes = FindOutsideChanges(c.recorded, now);
    EXPECT_EQ(changes.removed, c.removed);
    EXPECT_EQ(changes.added, c.added);
    // None() is true exactly when both lists are empty.
    EXPECT_EQ(changes.None(), c.removed.empty() && c.added.empty());
}

// What the comparison must find, worked out the plain way: every line in normal form in a set.
std::string NormalForm(std::string_view line) {
    std::string out;
    const size_t start = line.find_first_not_of(" \t");
    if (start != std::string_view::npos && line[start] == '#') {
        for (char c : line) {
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return out;
    }
    std::istringstream words{std::string(line)};
    std::string word;
    while (words >> word) {
        for (char& c : word) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Removed lists the recorded lines that are neither blank nor comments and whose normal form is
// nowhere in the current lines, first occurrence only, in recorded order and in their recorded
// spelling. Added lists the current non-blank lines, comments included, whose normal form was
// never recorded, also once each. In DuplicatesCountOnce, three a.example lines give one removal,
// and "c.example" and "C.example" give one addition.
OutsideChanges PlainChanges(const Lines& recorded, const Lines& now) {
    std::set<std::string> was;
    std::set<std::string> is;
    for (const std::string& line : recorded) {
        was.insert(NormalForm(line));
    }
    for (const std::string& line : now) {
        is.insert(NormalForm(line));
    }
    OutsideChanges changes;
    std::set<std::string> said;
    for (const std::string& line : recorded) {
        const std::string normal = NormalForm(line);
        if (!normal.empty() && normal[0] != '#' && is.count(normal) == 0 &&
            said.insert(normal).second) {
            changes.removed.push_back(line);
        }
    }
    said.clear();
    for (const std::string& line : now) {
        const std::string normal = NormalForm(line);
        if (!normal.empty() && was.count(normal) == 0 && said.insert(normal).second) {
            changes.added.push_back(line);
        }
    }
    return changes;
}

// Files of a few thousand lines edited as people and tools edit them: lines deleted, changed,
// inserted, moved, duplicated, blocks longer than the walk looks ahead, and a whole new file.
// The comparison finds what the plain way finds, in the same order.
TEST(OutsideChangesEdits, FindWhatTheSetsFind) {
    // A fixed seed repeats the same edits on every run, so a failing round can be reproduced.
    std::mt19937 random(20261213);
    auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
    // Kind by i % 23: comments with only 7 texts, blank lines, 50 hosts spelled with extra spaces
    // and capitals so that they repeat under normal form, and otherwise one host per index.
    // Indices from 4000 on give hosts that the recorded lines, drawn below 4000, do not hold.
    auto line = [&](size_t i) {
        switch (i % 23) {
            case 0:
                return "# note " + std::to_string(i % 7);
            case 1:
                return std::string();
            case 2:
                return "0.0.0.0   Host" + std::to_string(i % 50) + ".Example";
            default:
                return "0.0.0.0 host" + std::to_string(i) + ".example";
        }
    };
    for (int round = 0; round < 60; ++round) {
        Lines recorded;
        // Between 500 and 3499 recorded lines.
        const size_t size = 500 + pick(3000);
        for (size_t i = 0; i < size; ++i) {
            recorded.push_back(line(pick(4000)));
        }
        Lines now = recorded;
        // Every sixth round makes no edits and replaces the whole file below; every third round
        // makes 1 to 400 edits, and the others make 1 to 8.
        const int edits = round % 6 == 5 ? 0 : 1 + static_cast<int>(pick(round % 3 == 0 ? 400 : 8));
        for (int e = 0; e < edits && !now.empty(); ++e) {
            const size_t at = pick(now.size());
            auto where = now.begin() + static_cast<std::ptrdiff_t>(at);
            // Six kinds of edit: delete a line, change it, insert one, move one, insert a block of
            // 100 to 199 new lines, or delete a run of 100 to 199 lines.
            switch (pick(6)) {
                case 0:
                    now.erase(where);
                    break;
                case 1:
                    *where = line(4000 + pick(4000));
                    break;
                case 2:
                    now.insert(where, line(pick(8000)));
                    break;
                case 3: {
                    std::string moved = *where;
                    now.erase(where);
                    // Picking up to size() inclusive allows the moved line to land at the very
                    // end.
                    now.insert(now.begin() + static_cast<std::ptrdiff_t>(pick(now.size() + 1)),
                               moved);
                    break;
                }
                case 4: {
                    Lines block;
                    for (size_t k = 0; k < 100 + pick(100); ++k) {
                        block.push_back(line(4000 + pick(4000)));
                    }
                    now.insert(where, block.begin(), block.end());
                    break;
                }
                default:
                    // min keeps the end of the deleted run within the vector, so a run near the
                    // end is cut short.
                    now.erase(where, now.begin() + static_cast<std::ptrdiff_t>(
                                                       std::min(now.size(), at + 100 + pick(100))));
                    break;
            }
        }
        if (round % 6 == 5) {
            now.clear();
            for (size_t i = 0; i < size; ++i) {
                now.push_back(line(pick(8000)));
            }
        }
        // The plain result gives both the lines and their order; the comparisons below require
        // both to match.
        const OutsideChanges expected = PlainChanges(recorded, now);
        std::vector<std::string_view> views(now.begin(), now.end());
        const OutsideChanges found = FindOutsideChanges(recorded, views);
        EXPECT_EQ(found.removed, expected.removed) << "round " << round;
        EXPECT_EQ(found.added, expected.added) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideChangesTest,
    ::testing::Values(
        DiffCase{"Same",
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {},
                 {}},
        DiffCase{"OrderDoesNotMatter",
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {"0.0.0.0 b.example", "0.0.0.0 a.example"},
                 {},
                 {}},
        DiffCase{"Removed",
                 {"0.0.0.0 a.example", "0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"},
                 {"0.0.0.0 a.example"},
                 {"0.0.0.0 youtube.com", "0.0.0.0 www.youtube.com"},
                 {}},
        DiffCase{"Added",
                 {"0.0.0.0 a.example"},
                 {"0.0.0.0 a.example", "1.2.3.4 theirs.example"},
                 {},
                 {"1.2.3.4 theirs.example"}},
        DiffCase{"Replaced",
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {"# their blocklist", "0.0.0.0 x.example", "0.0.0.0 b.example"},
                 {"0.0.0.0 a.example"},
                 {"# their blocklist", "0.0.0.0 x.example"}},
        DiffCase{"OtherAddressIsAnotherLine",
                 {"0.0.0.0 a.example"},
                 {"127.0.0.1 a.example"},
                 {"0.0.0.0 a.example"},
                 {"127.0.0.1 a.example"}},
        DiffCase{"NormalFormAndCaseAreTheSame",
                 {"0.0.0.0 a.example", "0.0.0.0 b.example  x"},
                 {"  0.0.0.0\tA.Example  ", "0.0.0.0   B.EXAMPLE x"},
                 {},
                 {}},
        DiffCase{"RecordedCaseIsKeptWhenRemoved",
                 {"0.0.0.0 Hidden.One"},
                 {},
                 {"0.0.0.0 Hidden.One"},
                 {}},
        DiffCase{"DuplicatesCountOnce",
                 {"0.0.0.0 a.example", "0.0.0.0 a.example", "0.0.0.0  a.example"},
                 {"0.0.0.0 c.example", "0.0.0.0 C.example"},
                 {"0.0.0.0 a.example"},
                 {"0.0.0.0 c.example"}},
        DiffCase{"DuplicateOfAKeptLineIsNoChange",
                 {"0.0.0.0 a.example"},
                 {"0.0.0.0 a.example", "0.0.0.0 a.example"},
                 {},
                 {}},
        // Hidden lines are in the file though not in the list: the caller passes them too.
        DiffCase{"HiddenLinesPassedAreNotRemoved",
                 {"0.0.0.0 shown.example", "0.0.0.0 Hidden.One"},
                 {"0.0.0.0 shown.example", "0.0.0.0 Hidden.One"},
                 {},
                 {}},
        DiffCase{"CommentsAreNoRestrictions",
                 {"# ours", "0.0.0.0 a.example"},
                 {"0.0.0.0 a.example", "# theirs"},
                 {},
                 {"# theirs"}},
        DiffCase{"CommentsCompareWhole", {"# a  b"}, {"# a b"}, {}, {"# a b"}},
        DiffCase{"BlankLinesCountForNothing",
                 {"0.0.0.0 a.example", ""},
                 {"", "   ", "\t", "0.0.0.0 a.example"},
                 {},
                 {}},
        DiffCase{"OneWordLines",
                 {"localhost", "0.0.0.0 a.example"},
                 {" localhost ", "a.example"},
                 {"0.0.0.0 a.example"},
                 {"a.example"}},
        DiffCase{"EverythingGone",
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {},
                 {"0.0.0.0 a.example", "0.0.0.0 b.example"},
                 {}},
        DiffCase{"NoRecordedLines", {}, {"0.0.0.0 a.example"}, {}, {"0.0.0.0 a.example"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The log names the first 20 restrictions, then says how many more there are.
struct NamesCase {
    size_t count;
    std::string expected;
};

// Builds "n<first>, ..., n<last>" joined by ", ", the form FirstNames is expected to give for the
// names it lists.
std::string Numbered(size_t first, size_t last) {
    std::string out;
    for (size_t i = first; i <= last; ++i) {
        out += (out.empty() ? "" : ", ") + ("n" + std::to_string(i));
    }
    return out;
}

class FirstNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(FirstNamesTest, NamesTheFirstTwentyThenCountsTheRest) {
    Lines names;
    for (size_t i = 1; i <= GetParam().count; ++i) {
        names.push_back("n" + std::to_string(i));
    }
    EXPECT_EQ(text::FirstNames(names), GetParam().expected);
}

// 20 names are listed with no suffix; 21 adds " and 1 more", and 45 lists 20 and adds " and 25
// more".
INSTANTIATE_TEST_SUITE_P(Counts, FirstNamesTest,
                         ::testing::Values(NamesCase{0, ""}, NamesCase{1, "n1"},
                                           NamesCase{20, Numbered(1, 20)},
                                           NamesCase{21, Numbered(1, 20) + " and 1 more"},
                                           NamesCase{45, Numbered(1, 20) + " and 25 more"}));

TEST(OutsideChangeTexts, QuestionAndLogEntry) {
    // The counts are inserted as given, with no singular forms, so one line reads "1 lines".
    EXPECT_EQ(text::OutsideChangeQuestion("3/7/2003 - 9:5", 2, 1),
              "The host file was changed outside Quorvex since it was last saved on 3/7/2003 - "
              "9:5: 2 restrictions were removed and 1 lines were added. Restore the removed "
              "restrictions?");
    // Removed lines are listed in parentheses after their count, added lines only counted, and the
    // chosen outcome text ends the entry with a newline.
    EXPECT_EQ(text::OutsideChangeEntry("3/7/2003 - 9:5", {"0.0.0.0 a.example", "0.0.0.0 b"}, 3,
                                       text::kOutsideChangeKept),
              "Host file changed outside Quorvex since 3/7/2003 - 9:5: 2 restrictions removed "
              "(0.0.0.0 a.example, 0.0.0.0 b), 3 lines added; the host file was kept as it is\n");
    // With no removed lines the parentheses are left out, and the count reads 0.
    EXPECT_EQ(text::OutsideChangeEntry("1/1/2004 - 0:0", {}, 1, text::kOutsideChangeRestored),
              "Host file changed outside Quorvex since 1/1/2004 - 0:0: 0 restrictions removed, 1 "
              "lines added; the removed restrictions were put back in the list\n");
}

}  // namespace
}  // namespace qv

// The reader of the record of the hosts file as Quorvex last left it: the input is a record
// file. A record is read only when it is exactly what the writer makes of what was read (so
// nothing damaged passes for whole), and the file reader says the same as the bytes' reader.
// Then the input's lines, taken as the lines of a record, must come back exactly through the
// writer and the reader. (The input is written where a plain record left by an older version
// is found: the reader reads it without unscrambling.)
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSandbox.h"
#include "domain/SaveRecord.h"

namespace qv::fuzz {
namespace {

bool SameRecord(const SaveRecord& a, const SaveRecord& b) {
    return a.identity == b.identity && a.digest == b.digest && a.time.year == b.time.year &&
           a.time.month == b.time.month && a.time.day == b.time.day && a.time.hour == b.time.hour &&
           a.time.minute == b.time.minute && a.lines == b.lines;
}

void CheckReader(std::string_view input) {
    std::optional<SaveRecord> read = ParseSaveRecord(input);
    if (read) {
        FUZZ_CHECK(FormatSaveRecord(*read) == input,
                   "a record was read that the writer does not write: " + Quote(input));
    }
    Sandbox& sandbox = Sandbox::Get();
    sandbox.Write(kSaveRecordPath, input);
    SaveRecordFile file(sandbox.ThePlatform().Files());
    SaveRecordFile::ReadResult fromFile = file.Read();
    FUZZ_CHECK((fromFile.outcome == SaveRecordFile::Reading::Read) == read.has_value(),
               "the file reader and the bytes' reader disagree on " + Quote(input));
    if (read) {
        SaveRecord copy;
        static_cast<SaveRecordHeader&>(copy) = fromFile.record.header;
        for (std::string_view line : fromFile.record.lines.Views()) {
            copy.lines.emplace_back(line);
        }
        FUZZ_CHECK(SameRecord(copy, *read),
                   "the file reader read another record from " + Quote(input));
        // A start that reads the header alone reads the same header.
        SaveRecordFile::HeaderResult head = file.ReadHeader();
        FUZZ_CHECK(head.outcome == SaveRecordFile::Reading::Read,
                   "the header of a whole record was refused: " + Quote(input));
        SaveRecord headerOnly;
        static_cast<SaveRecordHeader&>(headerOnly) = head.header;
        headerOnly.lines = read->lines;
        FUZZ_CHECK(SameRecord(headerOnly, *read),
                   "the header read alone differs from the record's: " + Quote(input));
    }
}

void CheckRoundTrip(std::string_view input) {
    SaveRecord record;
    // The first bytes pick the numbers, the rest are the lines (any bytes at all).
    uint64_t seed = 0;
    for (size_t i = 0; i < input.size() && i < 8; ++i) {
        seed = (seed << 8) | static_cast<unsigned char>(input[i]);
    }
    record.digest = seed;
    record.identity.inode = seed >> 3;
    record.identity.size = input.size();
    record.identity.modifiedSeconds = -static_cast<long long>(seed & 0xFFFF);
    record.identity.regular = (seed & 1) != 0;
    record.time = LocalTime{1 + static_cast<int>(seed % 9999), 1 + static_cast<int>(seed % 12),
                            1 + static_cast<int>(seed % 31), static_cast<int>(seed % 24),
                            static_cast<int>(seed % 60)};
    size_t at = 0;
    while (at < input.size()) {
        size_t end = input.find('\x01', at);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        record.lines.emplace_back(input.substr(at, end - at));
        at = end + 1;
    }
    const std::string bytes = FormatSaveRecord(record);
    std::optional<SaveRecord> read = ParseSaveRecord(bytes);
    FUZZ_CHECK(read.has_value(), "a written record was refused: " + Quote(bytes));
    FUZZ_CHECK(SameRecord(*read, record), "a written record read back otherwise: " + Quote(bytes));
    // Cut anywhere, it is refused.
    const size_t cut = seed % bytes.size();
    FUZZ_CHECK(!ParseSaveRecord(std::string_view(bytes).substr(0, cut)).has_value(),
               "a cut record was read: " + Quote(bytes.substr(0, cut)));
}

}  // namespace
}  // namespace qv::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    qv::fuzz::CheckReader(input);
    qv::fuzz::CheckRoundTrip(input);
    return 0;
}

#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/FileFailure.h"
#include "platform/Clock.h"
#include "platform/ContentDigest.h"
#include "platform/File.h"

namespace qv {

// The record of the hosts file as Quorvex last left it (saved it, or took it as it was found),
// kept beside the settings. It is always scrambled on disk, the way the settings and the log are
// between runs: it is written scrambled and read unscrambled in memory, so a start and an exit
// that change nothing neither rewrite nor copy it. A plain one (`kSaveRecordPath`) is only ever
// a leftover of an older version, scrambled at start.
inline constexpr const char* kSaveRecordPath = "C:\\Windows\\System32\\Quorvexsaved.rec";
inline constexpr const char* kScrambledSaveRecordPath = "C:\\Windows\\System32\\Quorvexsaved.cpt";

// What the record says of the file: its identity and fingerprint as Quorvex left it, and when.
struct SaveRecordHeader {
    FileIdentity identity;
    uint64_t digest = 0;
    LocalTime time;
};

// The whole record: the header and the file's lines (every line written or found, as it was,
// blank lines left out).
struct SaveRecord : SaveRecordHeader {
    std::vector<std::string> lines;
};

// A record's lines as read: one block of memory, no allocation per line.
class RecordedLines {
public:
    size_t size() const { return spans.size(); }
    bool empty() const { return spans.empty(); }
    std::string_view operator[](size_t index) const {
        return std::string_view(block).substr(spans[index].start, spans[index].size);
    }
    std::vector<std::string_view> Views() const;

private:
    friend struct RecordParser;
    struct Span {
        uint32_t start;
        uint32_t size;
    };
    std::string block;
    std::vector<Span> spans;
};

struct RecordContent {
    SaveRecordHeader header;
    RecordedLines lines;
};

// The record's file format. Lines end in LF on every platform; every field is plain ASCII
// apart from the recorded lines:
//
//   Quorvex save record 1
//   time YEAR MONTH DAY HOUR MINUTE
//   identity DEVICE INODE SIZE SECONDS NANOSECONDS REGULAR
//   digest HEX                        (16 lower-case hex digits: the file's fingerprint)
//   lines COUNT
//   LINE                              (COUNT of them; "\" written "\\", LF "\n", CR "\r")
//   end HEX                           (the fingerprint of every byte before this line)
//
// Numbers are decimal without signs or leading zeros (SECONDS and NANOSECONDS may carry a
// "-"), REGULAR is 0 or 1. Nothing may follow the end line. The first line names the version:
// a reader refuses any other.
inline constexpr std::string_view kSaveRecordVersionLine = "Quorvex save record 1";

std::string FormatSaveRecord(const SaveRecord& record);
// None when the bytes are not a whole, undamaged record of this version.
std::optional<SaveRecord> ParseSaveRecord(std::string_view bytes);
// The same reading, with the lines unescaped in place in `bytes`, which the result keeps.
std::optional<RecordContent> ParseSaveRecordContent(std::string bytes);
// The header alone, from the record's first bytes (at least its first five lines): what a
// start needs when the hosts file is as the record says. None when those lines are not as
// written. The lines and the end are not looked at.
std::optional<SaveRecordHeader> ParseSaveRecordHeader(std::string_view start);

// Writes a record piece by piece, so a record of a million lines is never whole in memory:
// the header, exactly `count` lines, the end. Each piece of bytes goes to `sink` in order;
// the writer stops at the first piece the sink refuses.
class SaveRecordWriter {
public:
    using Sink = std::function<bool(std::string_view bytes)>;
    SaveRecordWriter(Sink sink, const SaveRecordHeader& header, size_t count);
    void Line(std::string_view line);
    // The end line; false when the sink refused a piece or the count of lines is not the one
    // the header gave.
    bool Finish();

private:
    void Flush();

    Sink sink;
    std::string pending;
    ContentDigest digest;
    size_t expected;
    size_t written = 0;
    bool failed = false;
};

// Reads and writes the record at its path. Shows nothing.
class SaveRecordFile {
public:
    // `path`: the scrambled record; `leftover`: a plain one an older version may have left.
    explicit SaveRecordFile(FileSystem& files, std::string path = kScrambledSaveRecordPath,
                            std::string leftover = kSaveRecordPath)
        : files(files), path(std::move(path)), leftover(std::move(leftover)) {}

    enum class Reading { Read, Missing, Damaged };
    struct ReadResult {
        Reading outcome = Reading::Read;
        RecordContent record;  // Read: the record
        FileFailure failure;   // Damaged: the call that failed, when a call did
    };
    struct HeaderResult {
        Reading outcome = Reading::Read;
        SaveRecordHeader header;  // Read: the record's header
        FileFailure failure;
    };
    // Damaged covers a file that could not be read whole, and one that is not a whole record.
    ReadResult Read();
    // The header only (the first few hundred bytes): Damaged when they are not a header.
    HeaderResult ReadHeader();
    // Calls the line it is given once for each line of the record, in order, and must call
    // it the same way every time it is called.
    using LineSource = std::function<void(const std::function<void(std::string_view)>& line)>;
    // A new private file, synced, renamed into place (WriteNewFile), scrambled; then a plain
    // leftover is removed. False, with the record on disk as it was, when a step failed.
    // `lines` is called twice: to count, then to write.
    bool Write(const SaveRecordHeader& header, const LineSource& lines);
    bool Write(const SaveRecord& record);
    // No record at all: the next reader finds it missing.
    bool Remove();

    // More than this is no record Quorvex wrote.
    static constexpr size_t kMaxSize = size_t{1} << 28;

private:
    FileSystem& files;
    std::string path;
    std::string leftover;
};

}  // namespace qv

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/FileFailure.h"
#include "platform/Clock.h"
#include "platform/File.h"

namespace qv {

// The record of the hosts file as Quorvex last left it (saved it, or took it as it was found),
// kept beside the settings: plain while the program runs, scrambled between runs like the
// settings and the log.
inline constexpr const char* kSaveRecordPath = "C:\\Windows\\System32\\Quorvexsaved.rec";
inline constexpr const char* kScrambledSaveRecordPath = "C:\\Windows\\System32\\Quorvexsaved.cpt";

// What the record holds: the file's identity and fingerprint as Quorvex left it, when, and
// its lines (every line written or found, as it was, blank lines left out).
struct SaveRecord {
    FileIdentity identity;
    uint64_t digest = 0;
    LocalTime time;
    std::vector<std::string> lines;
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

// Reads and writes the record at its path. Shows nothing.
class SaveRecordFile {
public:
    explicit SaveRecordFile(FileSystem& files, std::string path = kSaveRecordPath)
        : files(files), path(std::move(path)) {}

    enum class Reading { Read, Missing, Damaged };
    struct ReadResult {
        Reading outcome = Reading::Read;
        SaveRecord record;    // Read: the record
        FileFailure failure;  // Damaged: the call that failed, when a call did
    };
    // Damaged covers a file that could not be read whole, and one that is not a whole record.
    ReadResult Read();
    // A new private file, synced, renamed into place (WriteNewFile). False, with the record on
    // disk as it was, when a step failed.
    bool Write(const SaveRecord& record);
    // No record at all: the next reader finds it missing.
    bool Remove() { return files.Remove(path) || !files.Exists(path); }

    // More than this is no record Quorvex wrote.
    static constexpr size_t kMaxSize = size_t{1} << 28;

private:
    FileSystem& files;
    std::string path;
};

}  // namespace qv

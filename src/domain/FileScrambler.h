#pragma once

#include <optional>
#include <string>

#include "domain/FileFailure.h"
#include "platform/File.h"

namespace qv {

// Moves the settings file and the activity log between their plain form (while the program
// runs) and their scrambled form (between runs): every byte exclusive-or 0x6B, nothing added.
// Shows nothing: each step says what happened and, when a call failed, which and why.
//
// A target is written as a new file and renamed into place once it is complete and synced;
// the source is removed only after that. So a file of either form that exists is always
// complete, whatever failed or crashed, and where both exist the plain one is the newer.
class FileScrambler {
public:
    static constexpr unsigned char kKey = 0x6B;

    enum class Outcome {
        Done,              // the target holds the source's content, scrambled or unscrambled
        SourceMissing,     // nothing to transform: no regular file at the source path
        SourceUnreadable,  // the source exists but could not be read; it is kept as it is
        TargetFailed,      // the target could not be written; the source is kept as it is
        NotAFile,          // settings: something other than a file, or nothing the system
                           // could tell, where a form belongs; both are left as they are
        IncompleteKept,    // settings: the plain file lacks what the scrambled one holds,
                           // so it does not take its place; both are left as they are
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        FileFailure failure;  // the call that failed, when one did

        bool Succeeded() const { return outcome == Outcome::Done; }
    };

    // The settings files are at fixed paths; the log's are read when an operation runs, so
    // they may be set after construction.
    FileScrambler(FileSystem& files, const std::string& logPath,
                  const std::string& scrambledLogPath)
        : files(files), logPath(logPath), scrambledLogPath(scrambledLogPath) {}

    // The settings file at start: Done when a plain one is ready (the plain file wins),
    // SourceMissing when neither form exists (a first run).
    Result UnscrambleSettings();
    // The log at start: the plain log wins (Done at once when it is there).
    Result UnscrambleLog();
    Result ScrambleLog();
    // The record of the last save (SaveRecord) is kept scrambled and read in memory; a plain
    // one (left by an older version, which unscrambled it while it ran) is the newer and is
    // scrambled in its place. SourceMissing when there is none.
    Result ScrambleRecord();
    // IncompleteKept, both files left as they are, when the plain settings lack what every
    // installed program's settings hold and the scrambled ones have it.
    Result ScrambleSettings();

    // The content of `source`, scrambled (or unscrambled: the same step), in a new file at
    // `target`; then `source` is removed.
    Result Transform(const std::string& source, const std::string& target);
    // Unscrambles `scrambled` into `plain` unless a plain file is there already (it is the
    // newer whenever both exist).
    Result UnscrambleUnlessPlain(const std::string& scrambled, const std::string& plain);

    // Scrambles (or unscrambles) bytes in memory, the way the files are.
    static void Scramble(std::string& bytes);

private:
    // What is at `path`: a link, folder, FIFO or device counts as none; Unknown when the
    // system could not tell.
    enum class Presence { None, Empty, File, Unknown };
    Presence Find(const std::string& path, FileFailure* failure = nullptr);
    // Whether the settings file at `path` (scrambled or plain) holds what every installed
    // program's settings hold; none when it cannot be read.
    std::optional<bool> SettingsComplete(const std::string& path, bool scrambled);

    FileSystem& files;
    const std::string& logPath;
    const std::string& scrambledLogPath;
};

}  // namespace qv

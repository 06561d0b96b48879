#pragma once

#include <string>

#include "domain/FileScrambler.h"
#include "framework/MessageBoxes.h"
#include "platform/File.h"

namespace qv {

// The settings file's and the activity log's scrambling, as the program shows it: the
// domain's scrambler does the work, and each failure becomes its fixed message, with the
// system's reason where the domain has one.
class CFileScrambler {
public:
    static constexpr unsigned char kKey = FileScrambler::kKey;

    enum class Result {
        Done,           // the target holds the source's content, scrambled or unscrambled
        SourceMissing,  // nothing to transform: no regular file at the source path
        Failed,         // the source is kept as it was; no partial target is left
    };

    // The log paths are read when an operation runs, so they may be built after construction.
    CFileScrambler(FileSystem& files, MessageBoxes& messages, const std::string& logPath,
                   const std::string& scrambledLogPath)
        : scrambler(files, logPath, scrambledLogPath), messages(messages) {}

    // The settings file at start: Done when a plain one is ready (the plain file wins),
    // SourceMissing when neither form exists (a first run, said nothing of), Failed, with a
    // message, when one exists but could not be read or unscrambled.
    Result DecryptIniFile();
    // The log at start: the plain log wins; Failed when the scrambled log could not be read
    // or unscrambled (it is then kept as it is).
    Result DecryptLogFile();
    Result EncryptLogFile();
    // The record of the last save stays scrambled; at start a plain one left by an older
    // version is scrambled in its place. Silent: what a failure means for the record is for
    // its caller to say.
    Result ScrambleLeftoverRecord();
    // Failed, with a message and both files left as they are, when the plain settings lack
    // what every installed program's settings hold and the scrambled ones have it.
    Result EncryptIniFile();

    struct Messages {
        const char* sourceMissing;     // null: fail silently
        const char* targetFailed;      // the target could not be written
        const char* sourceUnreadable;  // the source exists but could not be read
    };
    Result Transform(const std::string& source, const std::string& target, const Messages& texts);

private:
    // The domain's result as the program shows it: the message of its outcome (none for a
    // null text), then Done, SourceMissing or Failed.
    Result Report(const FileScrambler::Result& result, const Messages& texts);

    FileScrambler scrambler;
    MessageBoxes& messages;
};

}  // namespace qv

#pragma once

#include <string>
#include <string_view>

#include "domain/FileFailure.h"
#include "platform/File.h"
#include "platform/TextFile.h"

namespace qv {

// The activity log's file: plain text with the platform's line ends, only ever appended to;
// every entry reaches the disk at once, so a crash loses nothing already written. Shows
// nothing: each step says what happened.
class LogStore {
public:
    explicit LogStore(FileSystem& files) : files(files) {}

    // The plain log and its scrambled form: the prefix and "log.log", "log.cpt".
    void SetPathPrefix(const std::string& prefix);
    const std::string& PlainPath() const { return plainPath; }
    const std::string& ScrambledPath() const { return scrambledPath; }

    // Makes sure the plain log exists (with its header) and opens it for appending. A
    // failure names the open that failed.
    FileFailure OpenForAppending();
    // Open for appending (not for reading).
    bool IsOpen() const { return appending; }
    // Opens the plain log, once closed, for reading its lines, held without sharing; false
    // when it could not be opened.
    bool OpenForReading();
    // The next line of a log opened for reading; false at its end or on an error.
    bool ReadLine(std::string& line) { return file.ReadLine(line); }
    bool ReadFailed() const { return file.ReadFailed(); }
    // Puts a new log holding only the header in the place of the plain log, in one step.
    // False when the log is as it was.
    bool ReplaceWithNewLog();

    enum class Appending { Written, NotOpen, Failed };
    // Appends `text` exactly as given and pushes it out, when open for appending. A failed
    // entry is lost; later ones are tried again.
    Appending Append(std::string_view text);
    void Close();

private:
    FileSystem& files;
    TextFile file;
    std::string plainPath;
    std::string scrambledPath;
    bool appending = false;
};

}  // namespace qv

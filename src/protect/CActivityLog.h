#pragma once

#include <string>
#include <string_view>

#include "domain/LogStore.h"
#include "framework/MessageBoxes.h"
#include "platform/Clock.h"

namespace qv {

// The window's side of the activity log (what users did, one banner per program start):
// runs the log store's steps and says when they failed.
class CActivityLog {
public:
    CActivityLog(FileSystem& files, MessageBoxes& messages) : store(files), messages(messages) {}

    // Builds the log's paths from the prefix in the string table.
    void BuildPaths();
    const std::string& LogPath() const { return store.PlainPath(); }
    const std::string& ScrambledLogPath() const { return store.ScrambledPath(); }
    // Makes sure the plain log exists (with its header) and opens it for appending.
    bool OpenLogFile();
    // Open for appending.
    bool IsOpen() const { return store.IsOpen(); }
    // Puts a new log holding only the header in the place of the plain log, in one step.
    // False when the log is as it was.
    bool ReplaceWithNewLog() { return store.ReplaceWithNewLog(); }
    // Appends `text` exactly as given, when the log is open; otherwise drops it.
    void WriteLogLine(std::string_view text);
    void Close() { store.Close(); }
    // The log's lines for the log view: the log, once closed, opened for reading.
    bool OpenForReading() { return store.OpenForReading(); }
    bool ReadLine(std::string& line) { return store.ReadLine(line); }
    bool ReadFailed() const { return store.ReadFailed(); }

private:
    LogStore store;
    bool writeFailureReported = false;
    MessageBoxes& messages;
};

// "month/day/year - hour:minute", no leading zeros.
std::string FormatStartTime(const LocalTime& time);

}  // namespace qv

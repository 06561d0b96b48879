#pragma once

#include <string>
#include <string_view>

#include "domain/LogStore.h"
#include "framework/MessageBoxes.h"
#include "platform/Clock.h"

namespace qv {

// The window's side of the activity log (what users did, one banner per program start):
// runs the log store's steps and says when they failed. Every entry is a line of its own that
// begins with the local date and time it was written (LogEntryLine).
class CActivityLog {
public:
    CActivityLog(FileSystem& files, MessageBoxes& messages, Clock& clock)
        : store(files), messages(messages), clock(clock) {}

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
    // Appends the entry `text` with the time now, when the log is open; otherwise drops it.
    void WriteLogLine(std::string_view text) { WriteLogLineAt(clock.Now(), text); }
    // The same, for an entry of something that happened at `time` (before the log was open).
    void WriteLogLineAt(const LocalTime& time, std::string_view text);
    // The banner of a program start, exactly as given: it carries its own time.
    void WriteStartBanner(std::string_view startTime);
    // The local time, as entries are dated.
    LocalTime Now() { return clock.Now(); }
    void Close() { store.Close(); }
    // The log's lines for the log view: the log, once closed, opened for reading.
    bool OpenForReading() { return store.OpenForReading(); }
    bool ReadLine(std::string& line) { return store.ReadLine(line); }
    bool ReadFailed() const { return store.ReadFailed(); }

private:
    // Appends `bytes` as they are; a failure is said once per run.
    void Append(std::string_view bytes);

    LogStore store;
    bool writeFailureReported = false;
    MessageBoxes& messages;
    Clock& clock;
};

// "month/day/year - hour:minute", no leading zeros.
std::string FormatStartTime(const LocalTime& time);
// The time in front of a log entry: "year-month-day hour:minute:second", each field
// zero-padded to its width ("2026-12-13 08:05:09"), so the lines sort by their time.
std::string FormatLogTime(const LocalTime& time);
// One entry as the log holds it: the time, a space, the text and one line end. A line break
// inside the text (a name from outside, such as a file path) becomes a space, so no entry
// can pass for two.
std::string LogEntryLine(const LocalTime& time, std::string_view text);

}  // namespace qv

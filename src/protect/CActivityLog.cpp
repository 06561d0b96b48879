/*
 * Carries the window's log entries to the log store. WriteLogLineAt writes only after OpenLogFile
 * has succeeded, while the start banner goes through Append whether or not the log is open. Every
 * write ends in Append, which reports the first failed append of the run and keeps quiet after
 * that.
 */
#include "protect/CActivityLog.h"

#include <cstdio>

#include "res/StringTable.h"
#include "texts/Texts.h"

namespace qv {

void CActivityLog::BuildPaths() {
    store.SetPathPrefix(LoadString(kIdsLogPathPrefix));
}

bool CActivityLog::OpenLogFile() {
    FileFailure failure = store.OpenForAppending();
    if (failure.Failed()) {
        messages.MessageBox(text::WithReason(text::kLogNotOpened, failure.reason.text));
        return false;
    }
    return true;
}

// An entry arriving before OpenLogFile succeeded, or after Close, is dropped without any message.
void CActivityLog::WriteLogLineAt(const LocalTime& time, std::string_view text) {
    if (!store.IsOpen()) {
        return;
    }
    Append(LogEntryLine(time, text));
}

void CActivityLog::WriteStartBanner(std::string_view startTime) {
    Append(text::StartBanner(startTime));
}

void CActivityLog::Append(std::string_view bytes) {
    if (store.Append(bytes) != LogStore::Appending::Failed) {
        return;
    }
    // The entry is lost; later ones are still tried. Said once per run, not at every entry.
    if (!writeFailureReported) {
        writeFailureReported = true;
        messages.MessageBox(std::string(text::kLogWriteFailed), std::string(text::kCaptionError),
                            kMbOk | kMbIconStop);
    }
}

std::string FormatStartTime(const LocalTime& time) {
    // With month 7, day 3, hour 9 and minute 5 this gives "7/3/", then the year, then " - 9:5": no
    // field is padded.
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" +
           std::to_string(time.year) + " - " + std::to_string(time.hour) + ":" +
           std::to_string(time.minute);
}

std::string FormatLogTime(const LocalTime& time) {
    char out[64];
    std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    return out;
}

std::string LogEntryLine(const LocalTime& time, std::string_view text) {
    std::string line = FormatLogTime(time);
    line += ' ';
    // The entry's own line end, if it has one, is the one added below.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    // For "a\r\nb\n" the trailing "\n" is cut first, then "\r" and "\n" inside become spaces,
    // giving "a  b" followed by the one line end added below.
    for (char c : text) {
        line += (c == '\n' || c == '\r') ? ' ' : c;
    }
    line += '\n';
    return line;
}

}  // namespace qv

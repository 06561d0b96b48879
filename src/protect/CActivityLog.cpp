#include "protect/CActivityLog.h"

#include "res/StringTable.h"

namespace qv {

void CActivityLog::BuildPaths() {
    store.SetPathPrefix(LoadString(kIdsLogPathPrefix));
}

bool CActivityLog::OpenLogFile() {
    if (store.OpenForAppending().Failed()) {
        messages.MessageBox("Unable to open logfile");
        return false;
    }
    return true;
}

void CActivityLog::WriteLogLine(std::string_view text) {
    if (store.Append(text) != LogStore::Appending::Failed) {
        return;
    }
    // The entry is lost; later ones are still tried. Said once per run, not at every entry.
    if (!writeFailureReported) {
        writeFailureReported = true;
        messages.MessageBox(kLogWriteFailed, "Error", kMbOk | kMbIconStop);
    }
}

std::string FormatStartTime(const LocalTime& time) {
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" +
           std::to_string(time.year) + " - " + std::to_string(time.hour) + ":" +
           std::to_string(time.minute);
}

std::string StartBanner(const std::string& startTime) {
    return "\n-== Program Started on " + startTime + " ==-\n";
}

}  // namespace qv

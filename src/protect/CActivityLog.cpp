#include "protect/CActivityLog.h"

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

void CActivityLog::WriteLogLine(std::string_view text) {
    if (store.Append(text) != LogStore::Appending::Failed) {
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
    return std::to_string(time.month) + "/" + std::to_string(time.day) + "/" +
           std::to_string(time.year) + " - " + std::to_string(time.hour) + ":" +
           std::to_string(time.minute);
}

}  // namespace qv

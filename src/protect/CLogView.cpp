#include "protect/CLogView.h"

#include "platform/NewFile.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "texts/Texts.h"
#include "ui/CommandStates.h"

namespace qv {

void CLogView::OnViewLogFile() {
    // "No" drops the pending change, but only once the log is really shown: until then the
    // list still shows the change, and it stays pending (Save, the close question).
    bool discard = false;
    if (restrictions.PendingChange()) {
        int answer = ui.MessageBox(LoadString(kIdsPendingChange), std::string(text::kCaptionInfo),
                                   kMbYesNo | kMbIconQuestion);
        if (answer == kIdYes) {
            restrictions.SaveChange();
            if (restrictions.PendingChange()) {
                // Not saved: the list, its change and the Save button stay as they were.
                return;
            }
        } else {
            discard = true;
        }
    }
    if (viewingLog) {
        CloseLogView();
        return;
    }
    if (!gate.Allow()) {
        return;
    }
    // The log is read in its own open, held while it is shown; without it nothing changes.
    logWasOpen = log.IsOpen();
    log.Close();
    if (!log.OpenForReading()) {
        if (logWasOpen) {
            log.OpenLogFile();
        }
        ui.MessageBox(std::string(text::kLogNotViewable), std::string(), kMbOk);
        return;
    }
    if (discard) {
        restrictions.DropPendingChange();
    }
    viewingLog = true;
    ShowCommandStates(form, {restrictions.PendingChange(), viewingLog});
    restrictions.Hide();
    list.Clear();
    // A log line has no address in front: find and type-ahead look at all of it.
    list.SetSearchPart(SearchPart::WholeLine);
    std::string line;
    list.BeginBatch();
    while (log.ReadLine(line)) {
        if (!line.empty()) {
            list.Append(line);
        }
    }
    list.EndBatch();
    if (log.ReadFailed()) {
        // Part of the log is no copy of it: back to the restrictions.
        ui.MessageBox(std::string(text::kLogNotViewable), std::string(), kMbOk);
        CloseLogView();
    }
}

void CLogView::CloseLogView() {
    log.Close();
    viewingLog = false;
    ShowCommandStates(form, {restrictions.PendingChange(), viewingLog});
    list.Clear();
    list.SetSearchPart(SearchPart::SiteName);
    // A log this run could not use stays as it is. The log comes first, so a normalisation
    // of the reloaded hosts file is logged.
    if (logWasOpen) {
        log.OpenLogFile();
    }
    restrictions.ShowAgain();
}

void CLogView::SaveDecryptedLog() {
    // A new file of its own, readable by its owner only, put in place once complete: never
    // written through a link or into someone else's file of that name.
    bool written = WriteNewFile(files, kDecryptedLogPath, [this](File& out) {
        std::string piece;
        std::string buffer;
        for (size_t i = 0; i < list.Count(); ++i) {
            AppendPlatformText(piece, list.Line(i, buffer));
            AppendPlatformText(piece, "\n");
            if (piece.size() >= (1 << 16) || i + 1 == list.Count()) {
                if (!out.Write(piece.data(), piece.size())) {
                    return false;
                }
                piece.clear();
            }
        }
        return true;
    });
    if (!written) {
        // A copy that could not be written completely is no copy: do not call it saved.
        ui.MessageBox(std::string(text::kDecryptedLogNotWritten), std::string(), kMbOk);
        return;
    }
    // Under pkexec or as a service the current directory is not where the user looks.
    ui.MessageBox(text::DecryptedLogSaved(InCurrentDirectory(files.MapPath(kDecryptedLogPath))),
                  std::string(), kMbOk);
}

void CLogView::OnResetLogFile() {
    if (viewingLog) {
        ui.MessageBox(std::string(text::kNoResetWhileViewing), std::string(text::kCaptionQuorvex),
                      kMbOk | kMbIconExclamation);
        return;
    }
    if (!gate.Allow()) {
        return;
    }
    if (ui.MessageBox(std::string(text::kResetQuestion), std::string(text::kCaptionQuorvex),
                      kMbYesNo | kMbIconQuestion) != kIdYes) {
        return;
    }
    log.Close();
    // The new log takes the old one's place in one step: should that fail, the history stays
    // and the log goes on as it was.
    bool cleared = log.ReplaceWithNewLog();
    log.OpenLogFile();
    if (!cleared) {
        ui.MessageBox(std::string(text::kLogNotCleared), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
        return;
    }
    // The new log begins with the reset itself, and its time.
    log.WriteLogLine(text::kLogResetEntry);
    ui.MessageBox(std::string(text::kLogCleared), std::string(), kMbOk);
}

}  // namespace qv

/*
 * Carries out the import and export commands of the restriction list. An import checks the log
 * view and the command gate, asks for a source, then builds an ImportJob over copies of the
 * current lines and hidden lines. A web source is always downloaded behind the progress dialog; a
 * file is read directly up to kQuietImportLines, and only the rest is read behind the dialog. The
 * job's new lines are appended only once it has read the source to its end; then the source is
 * remembered in the settings, logged and reported. Export serialises the list in the hosts file's
 * form into a new file made by WriteNewFile.
 */
#include "hosts/CBlocklistCommands.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "domain/BlocklistImport.h"
#include "domain/ImportJob.h"
#include "hosts/ImportBlocklistDialog.h"
#include "platform/NameResolver.h"
#include "platform/NewFile.h"
#include "platform/Text.h"
#include "settings/ImportSources.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"
#include "ui/ProgressDialog.h"

namespace qv {
namespace {

// Zero-padded fields of the clock's local time for the import record; in-range values need 16
// characters, far below the 64-byte buffer, and snprintf truncates rather than overruns otherwise.
std::string TimeText(const LocalTime& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return text;
}

}  // namespace

bool IsWebAddress(const std::string& source) {
    const std::string lower = ToLowerAscii(source);
    return lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0;
}

void CBlocklistCommands::OnImportBlocklist() {
    if (logView.ViewingLog()) {
        // The list shows the log: there is no restriction list to import into.
        ui.MessageBox(std::string(text::kImportWhileLogShown), std::string(text::kCaptionInfo),
                      kMbOk | kMbIconExclamation);
        return;
    }
    // A refused gate ends the command before any dialog, with the list unchanged.
    if (!gate.Allow()) {
        return;
    }
    ImportBlocklistDialog dialog(ui);
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    const std::string& source = dialog.source;
    // A missing key reads as 1, so the job treats entries as whole-site unless the setting says 0.
    const bool wholeSite =
        settings.GetBool(settings::kMainSection, settings::kWholeSiteKey, 1) != 0;
    // The job copies what is listed now: the list is not touched until it has finished.
    auto job = std::make_shared<ImportJob>(restrictions.Lines(), hosts.HiddenLines(), wholeSite);
    const bool web = IsWebAddress(source);
    if (web) {
        // The limits are copied into the lambda, like the job's shared pointer, so a cancelled
        // download still running on its thread reads neither this object's limits nor a freed job.
        const DownloadLimits limits = downloadLimits;
        if (!WaitWithProgress(
                job, [job, source, limits] { job->DownloadAll(source, limits); }, source, true)) {
            return;
        }
        // A download the user cancelled has already returned above; this reports any other
        // download that ended without reading, by its outcome.
        if (!job->Result().read) {
            ShowDownloadFailure(source, job->Downloaded());
            return;
        }
    } else if (job->OpenFile(files, source) && !job->ReadFile(kQuietImportLines)) {
        // A long file: the rest is read behind the progress dialog.
        if (!WaitWithProgress(
                job, [job] { job->ReadFile(); }, source, false)) {
            return;
        }
    }
    // Also reached for a file: a failed OpenFile or ReadFile leaves read false, and a failure
    // whose call is "open" picks the open message, any other call the read message.
    ImportResult& result = job->Result();
    if (!result.read) {
        const std::string what = result.failure.call == "open" ? text::ImportOpenFailed(source)
                                                               : text::ImportReadFailed(source);
        ui.MessageBox(text::WithReason(what, result.failure.reason.text),
                      std::string(text::kCaptionError), kMbOk | kMbIconStop);
        return;
    }
    // The list is touched only here, after the whole source was read, so a failed or cancelled
    // import leaves it as it was.
    restrictions.AppendImported(result.newLines);
    const ImportCounts& counts = result.counts;
    ImportRecord record{source, TimeText(clock.Now()), counts.added, counts.alreadyListed,
                        counts.notHostNames};
    // The settings write is checked but reported only after the success box, since the import
    // itself has already been appended and logged.
    const bool remembered = RememberImportSource(settings, record);
    log.WriteLogLine(
        text::ImportedEntry(source, counts.added, counts.alreadyListed, counts.notHostNames));
    ui.MessageBox(
        text::ImportedMessage(source, counts.added, counts.alreadyListed, counts.notHostNames),
        std::string(text::kCaptionInfo), kMbOk | kMbIconInformation);
    if (!remembered) {
        ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
    }
}

// The three dialog lambdas hold a raw pointer; it stays valid because the caller's shared pointer
// keeps the job alive for the whole of DoModal.
bool CBlocklistCommands::WaitWithProgress(const std::shared_ptr<ImportJob>& job,
                                          const std::function<void()>& work,
                                          const std::string& source, bool web) {
    // The thread owns a share of the job: a cancelled one ends on its own, unwatched.
    if (!RunDetached(work)) {
        work();  // no thread to be had: the work runs here, without its progress
        return true;
    }
    ImportJob* watched = job.get();
    ProgressDialog progress(
        ui, [watched] { return watched->Finished(); },
        [watched, source, web] {
            ProgressDialog::Look look;
            if (web) {
                const DownloadProgress& p = watched->Progress();
                const int64_t total = p.Total();
                const uint64_t received = p.Received();
                std::optional<size_t> known;
                // With a known total the bar is proportional, e.g. total 2000 and received 500
                // give 500 * kProgressRange / 2000, a quarter of the range; min clamps it if more
                // arrives than was announced. An unknown or zero total shows the busy state and
                // the count without a total.
                if (total > 0) {
                    known = static_cast<size_t>(total);
                    look.position = static_cast<int>(std::min<uint64_t>(
                        kProgressRange, received * kProgressRange / static_cast<uint64_t>(total)));
                } else {
                    look.position = kProgressBusy;
                }
                look.text = text::ProgressDownloading(source) + "\r\n" +
                            text::ProgressReceived(static_cast<size_t>(received), known);
            } else {
                const uint64_t size = watched->FileSize();
                // A file size of zero would divide by zero, so it shows the busy state instead.
                look.position =
                    size == 0 ? kProgressBusy
                              : static_cast<int>(std::min<uint64_t>(
                                    kProgressRange, watched->BytesRead() * kProgressRange / size));
                look.text = text::ProgressReading(source) + "\r\n" +
                            text::ProgressLinesRead(watched->Lines());
            }
            return look;
        },
        [watched] { watched->Cancel(); });
    progress.DoModal();
    // A dialog closed before the job finished counts as a cancel too: the job is told to stop and
    // the thread ends on its own share.
    if (progress.Cancelled() || !job->Finished()) {
        job->Cancel();
        return false;
    }
    return true;
}

void CBlocklistCommands::ShowDownloadFailure(const std::string& source,
                                             const DownloadResult& result) {
    using O = DownloadResult::Outcome;
    std::string message;
    // Ok and Cancelled show nothing; every other outcome maps to its own message, TooLarge quoting
    // the configured maxBytes rather than anything in the result.
    switch (result.outcome) {
        case O::Ok:
        case O::Cancelled:
            return;
        case O::BadAddress:
            message = text::DownloadBadAddress(source);
            break;
        case O::NoConnection:
            message = text::WithReason(text::DownloadNoConnection(source), result.reason);
            break;
        case O::CertificateRefused:
            message = text::WithReason(text::DownloadCertificateRefused(source), result.reason);
            break;
        case O::HttpStatus:
            message = text::DownloadHttpStatus(source, result.status, result.reason);
            break;
        case O::TooLarge:
            message = text::DownloadTooLarge(source, static_cast<size_t>(downloadLimits.maxBytes));
            break;
        case O::Failed:
            message = text::WithReason(text::DownloadFailed(source), result.reason);
            break;
    }
    ui.MessageBox(message, std::string(text::kCaptionError), kMbOk | kMbIconStop);
}

void CBlocklistCommands::OnExportRestrictions() {
    // The list shows the log: its lines are no restrictions.
    if (logView.ViewingLog()) {
        ui.MessageBox(std::string(text::kExportWhileLogShown), std::string(text::kCaptionInfo),
                      kMbOk | kMbIconExclamation);
        return;
    }
    std::optional<std::string> path = ui.AskSaveFileName(std::string(text::kExportCaption));
    if (!path || path->empty()) {
        return;
    }
    size_t lines = 0;
    // Text is buffered and flushed in chunks of 64 KiB (1 << 16); after the first failed write, ok
    // stays false and the && skips every later write, including the final one. The line count
    // still covers all serialised lines.
    bool written = WriteNewFile(files, *path, [&](File& out) {
        std::string buffer;
        bool ok = true;
        lines = hosts.SerialiseList(restrictions.Lines(), [&](std::string_view line) {
            AppendPlatformText(buffer, line);
            AppendPlatformText(buffer, "\n");
            if (buffer.size() >= (1u << 16)) {
                ok = ok && out.Write(buffer.data(), buffer.size());
                buffer.clear();
            }
        });
        return ok && out.Write(buffer.data(), buffer.size());
    });
    if (!written) {
        // LastSystemReason is read straight after the failed write, before any other call can
        // change the system's last error.
        ui.MessageBox(text::WithReason(text::ExportFailed(*path), LastSystemReason().text),
                      std::string(text::kCaptionError), kMbOk | kMbIconStop);
        return;
    }
    log.WriteLogLine(text::ExportedEntry(*path));
    ui.MessageBox(text::ExportedMessage(*path, lines), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconInformation);
}

}  // namespace qv

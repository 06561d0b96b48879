#include "hosts/CBlocklistCommands.h"

#include <cstdio>
#include <optional>

#include "domain/BlocklistImport.h"
#include "hosts/ImportBlocklistDialog.h"
#include "platform/NewFile.h"
#include "platform/Text.h"
#include "settings/ImportSources.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"

namespace qv {
namespace {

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
    if (!gate.Allow()) {
        return;
    }
    ImportBlocklistDialog dialog(ui);
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    const std::string& source = dialog.source;
    if (IsWebAddress(source)) {
        ui.MessageBox(std::string(text::kImportFromWebNotAvailable),
                      std::string(text::kCaptionInfo), kMbOk | kMbIconExclamation);
        return;
    }
    const bool wholeSite =
        settings.GetBool(settings::kMainSection, settings::kWholeSiteKey, 1) != 0;
    ImportResult result =
        ImportBlocklistFile(files, source, restrictions.Lines(), hosts.HiddenLines(), wholeSite);
    if (!result.read) {
        const std::string what = result.failure.call == "open" ? text::ImportOpenFailed(source)
                                                               : text::ImportReadFailed(source);
        ui.MessageBox(text::WithReason(what, result.failure.reason.text),
                      std::string(text::kCaptionError), kMbOk | kMbIconStop);
        return;
    }
    restrictions.AppendImported(result.newLines);
    const ImportCounts& counts = result.counts;
    ImportRecord record{source, TimeText(clock.Now()), counts.added, counts.alreadyListed,
                        counts.notHostNames};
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
        ui.MessageBox(text::WithReason(text::ExportFailed(*path), LastSystemReason().text),
                      std::string(text::kCaptionError), kMbOk | kMbIconStop);
        return;
    }
    log.WriteLogLine(text::ExportedEntry(*path));
    ui.MessageBox(text::ExportedMessage(*path, lines), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconInformation);
}

}  // namespace qv

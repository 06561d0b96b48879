#include "hosts/CRestrictionCommands.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "domain/HostNameInput.h"
#include "domain/HostsLine.h"
#include "domain/SiteForms.h"
#include "hosts/InformationDialog.h"
#include "hosts/NewRestrictionDialog.h"
#include "platform/Text.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"
#include "ui/CommandStates.h"

namespace qv {
namespace {

std::string ReplaceAll(const std::string& text, const std::string& from, const std::string& to) {
    std::string out;
    size_t at = 0;
    for (size_t hit = text.find(from); hit != std::string::npos; hit = text.find(from, at)) {
        out.append(text, at, hit - at);
        out += to;
        at = hit + from.size();
    }
    out.append(text, at, std::string::npos);
    return out;
}

}  // namespace

std::string EncodeDescription(const std::string& text) {
    return ReplaceAll(text, "\r\n", "~~");
}

std::string DecodeDescription(const std::string& stored) {
    return ReplaceAll(stored, "~~", "\r\n");
}

std::string InformationSectionName(const std::string& url) {
    return (!url.empty() && url.front() == 'w') ? url : "www." + url;
}

void CRestrictionCommands::MarkChanged() {
    ShowCommandStates(form, {restrictions.PendingChange(), logView.ViewingLog()});
    form.SetText(res::kStatus1, std::string(text::kStatusInputChanged));
}

void CRestrictionCommands::OnAddRestriction(const std::string& name) {
    NewRestrictionDialog dialog(ui);
    dialog.infoMode = false;
    dialog.url = name;
    const int wholeSite = settings.GetBool(settings::kMainSection, settings::kWholeSiteKey, 1);
    dialog.wholeSite = wholeSite;
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    // The box's state for the next Add, and the description: a failed write is said once.
    bool stored =
        dialog.wholeSite == wholeSite ||
        settings.WriteBool(settings::kMainSection, settings::kWholeSiteKey, dialog.wholeSite) != 0;
    const std::string& url = dialog.url;
    const bool firstChange = !restrictions.PendingChange();
    // The names added, each as the log names it: the name typed as typed, the other forms of
    // its site as listed.
    std::vector<std::string> added;
    if (dialog.wholeSite) {
        const std::string typed = SiteFormOf(url);
        for (std::string& form : restrictions.AddSite(dialog.ipAddress, url)) {
            added.push_back(form == typed ? url : std::move(form));
        }
    } else if (restrictions.Add(dialog.ipAddress, url) == RestrictionList::Adding::Added) {
        added.push_back(url);
    }
    if (added.empty()) {
        ui.MessageBox(text::AlreadyInList(url), std::string(), kMbOk);
        StoreSetting(stored);
        return;
    }
    // The new line is shown: selected, and so scrolled into view by the list. Of the forms
    // of a site, the line of the name typed when it is new, otherwise the last one added.
    size_t shown = added.size() - 1;
    for (size_t k = 0; k < added.size(); ++k) {
        if (added[k] == url) {
            shown = k;
        }
    }
    list.Select(static_cast<int>(list.Count() - added.size() + shown));
    if (firstChange) {
        MarkChanged();
    }
    // The description goes with the name typed, under its own section.
    if (!settings.SectionExists(url.c_str()) &&
        !settings.WriteString(url.c_str(), settings::kDescKey,
                              EncodeDescription(dialog.description).c_str())) {
        stored = false;
    }
    StoreSetting(stored);
    for (const std::string& name : added) {
        log.WriteLogLine(text::AddedEntry(name));
    }
}

void CRestrictionCommands::OnRemoveRestriction() {
    if (!gate.Allow()) {
        return;
    }
    int selected = list.Selected();
    if (selected == ListModel::kNoSelection) {
        ui.MessageBox(std::string(text::kSelectALine), std::string(text::kCaptionInfo),
                      kMbOk | kMbIconExclamation);
        return;
    }
    // Without such a line programs that talk to the computer itself may stop working.
    if (LetsTheComputerReachItself(list.Line(static_cast<size_t>(selected))) &&
        ui.MessageBox(std::string(text::kReachItselfQuestion), std::string(text::kCaptionInfo),
                      kMbYesNo | kMbIconQuestion | kMbDefButton2) != kIdYes) {
        return;
    }
    // The other forms of the same site go too when the user says so.
    std::vector<size_t> doomed{static_cast<size_t>(selected)};
    RestrictionList::OtherForms others = restrictions.OtherSiteForms(static_cast<size_t>(selected));
    if (!others.lines.empty() &&
        ui.MessageBox(text::OtherSiteFormsQuestion(others.names), std::string(text::kCaptionInfo),
                      kMbYesNo | kMbIconQuestion) == kIdYes) {
        doomed.insert(doomed.end(), others.lines.begin(), others.lines.end());
    }
    // Each line removed is logged by name: the one selected, then the other forms.
    std::vector<std::string> removed;
    removed.reserve(doomed.size());
    for (size_t index : doomed) {
        removed.push_back(list.Line(index));
    }
    // From the last line up, so every index still names its line.
    std::sort(doomed.begin(), doomed.end(), std::greater<size_t>());
    const bool firstChange = !restrictions.PendingChange();
    for (size_t index : doomed) {
        restrictions.Remove(index);
    }
    if (firstChange) {
        MarkChanged();
    }
    for (const std::string& line : removed) {
        log.WriteLogLine(text::RemovedEntry(line));
    }
}

void CRestrictionCommands::OnSaveAndRefresh() {
    if (logView.ViewingLog()) {
        logView.SaveDecryptedLog();
        return;
    }
    if (!hosts.Loaded()) {
        // The list is not the whole hosts file: writing it would lose the rest.
        ui.MessageBox(std::string(text::kHostsUnreadable), std::string(), kMbOk);
        return;
    }
    // A swap file that could not be made before may be made now; OpenFiles says why not.
    if (!hosts.SwapOpen() && !hosts.OpenFiles()) {
        return;
    }
    // What changed meanwhile is said with the question, and logged with the answer.
    if (hosts.ChangedSinceLoad() && !saveRecord.ConfirmSaveOverChange()) {
        return;
    }
    size_t written = hosts.WriteList(restrictions.Lines());
    if (RefreshFiles()) {
        log.WriteLogLine(text::kRefreshedEntry);
        saveRecord.Saved(restrictions.Lines());
        ClearNameCaches();
        NoteLargeHostsFile(written);
    }
}

void CRestrictionCommands::RestoreLines(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return;
    }
    const bool firstChange = !restrictions.PendingChange();
    for (const std::string& line : lines) {
        restrictions.Restore(line);
    }
    if (firstChange && restrictions.PendingChange()) {
        MarkChanged();
    }
}

void CRestrictionCommands::ClearNameCaches() {
    std::vector<std::string> cleared;
    for (const NameCacheClearing& clearing : nameCaches.ClearAll()) {
        std::string why;
        switch (clearing.result) {
            case NameCacheClearing::Result::Cleared:
                cleared.push_back(clearing.cache);
                continue;
            case NameCacheClearing::Result::NotStarted:
                why = std::string(text::kNameCacheNotStarted) + std::to_string(clearing.code);
                break;
            case NameCacheClearing::Result::Failed:
                why = clearing.code < 0
                          ? std::string(text::kNameCacheAbnormalEnd)
                          : std::string(text::kNameCacheFailed) + std::to_string(clearing.code);
                break;
            case NameCacheClearing::Result::TimedOut:
                why = std::string(text::kNameCacheTimedOut);
                break;
        }
        log.WriteLogLine(text::NameCacheNotClearedEntry(clearing.cache, why));
    }
    if (!cleared.empty()) {
        log.WriteLogLine(text::NameCacheClearedEntry(cleared));
    }
}

void CRestrictionCommands::NoteLargeHostsFile(size_t linesWritten) {
    if (!kNameServiceSlowWithLargeHostsFiles || largeFileNoted ||
        linesWritten <= kLargeHostsFileLines) {
        return;
    }
    largeFileNoted = true;
    ui.MessageBox(std::string(text::kLargeHostsFileNote), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconInformation);
}

bool CRestrictionCommands::RefreshFiles() {
    std::string status = form.Text(res::kStatus1);
    if (!hosts.ReplaceHostsFile()) {
        // The changes are still pending: the Save button stays, and so does the status line
        // that the reopening of the files set back.
        form.SetText(res::kStatus1, status);
        return false;
    }
    restrictions.Saved();
    ShowCommandStates(form, {restrictions.PendingChange(), logView.ViewingLog()});
    // Saved, but the files could not be opened again: the status line says so.
    form.SetText(res::kStatus1, std::string(hosts.InputOpen() ? text::kStatusInputOpen
                                                              : text::kStatusInputClosed));
    return true;
}

void CRestrictionCommands::OnRestrictionDblClk() {
    int selected = list.Selected();
    if (selected == ListModel::kNoSelection) {
        return;
    }
    HostsFields fields = SplitHostsLine(list.Line(static_cast<size_t>(selected)));
    const std::string& ip = fields.ip;
    const std::string& url = fields.url;
    if (url.empty()) {
        return;  // a blank line names no entry
    }
    // The entry's own section, the one Add writes, so two entries never share one.
    const std::string section = url;
    // Earlier versions kept the description under the "www." form of the URL: read there
    // while the entry has no section of its own. Every write goes to the entry's own.
    std::string readFrom = section;
    if (!settings.SectionExists(section.c_str())) {
        std::string earlier = InformationSectionName(url);
        if (earlier != section && settings.SectionExists(earlier.c_str())) {
            readFrom = earlier;
        }
    }

    NewRestrictionDialog entry(ui);
    if (!settings.SectionExists(readFrom.c_str())) {
        if (ui.MessageBox(text::NoInformation(section), std::string(text::kCaptionInfo),
                          kMbYesNo | kMbIconQuestion) != kIdYes) {
            return;
        }
        entry.infoMode = true;
        entry.ipAddress = ip;
        entry.url = url;
        const bool confirmed = entry.DoModal() == kIdOk;
        const int written = settings.WriteString(section.c_str(), settings::kDescKey,
                                                 EncodeDescription(entry.description).c_str());
        StoreSetting(written);
        // An entry without information gets its first description.
        if (confirmed && written) {
            log.WriteLogLine(text::DescriptionChangedEntry(url));
        }
    }
    // The stored description; none when the section has no Desc key.
    std::string stored = settings.GetString(readFrom.c_str(), settings::kDescKey, "");
    const bool hasDesc =
        !stored.empty() || settings.GetString(readFrom.c_str(), settings::kDescKey,
                                              settings::kMissingDesc) != settings::kMissingDesc;
    InformationDialog info(ui);
    info.ipAddress = ip;
    info.url = url;
    info.description = DecodeDescription(hasDesc ? stored : std::string(text::kMissingDescription));
    const int ended = info.DoModal();
    if (ended == kIdOk) {
        if (info.keepHidden) {
            StoreSetting(settings.WriteBool(section.c_str(), settings::kHiddenKey, 1));
        }
        return;
    }
    if (ended != InformationDialog::kChangeDescription) {
        return;  // Esc or the close box: only closed
    }
    // The change starts from the current description, its line breaks shown as such.
    entry.infoMode = true;
    entry.ipAddress = ip;
    entry.url = url;
    entry.description = DecodeDescription(stored);
    if (entry.DoModal() != kIdOk) {
        return;
    }
    std::string changed = EncodeDescription(entry.description);
    if (changed == stored) {
        return;  // nothing new to write
    }
    const int written = settings.WriteString(section.c_str(), settings::kDescKey, changed.c_str());
    StoreSetting(written);
    if (written) {
        log.WriteLogLine(text::DescriptionChangedEntry(url));
    }
}

void CRestrictionCommands::AppendImported(const ImportedLines& lines) {
    const bool firstChange = !restrictions.PendingChange();
    // The list is told once about all the lines, not once per line.
    list.BeginBatch();
    restrictions.AppendLines(lines);
    list.EndBatch();
    if (firstChange && restrictions.PendingChange()) {
        MarkChanged();
    }
}

void CRestrictionCommands::StoreSetting(int written) {
    if (!written) {
        ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
    }
}

}  // namespace qv

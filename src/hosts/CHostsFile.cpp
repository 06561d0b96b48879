#include "hosts/CHostsFile.h"

#include <cstring>

#include "platform/Text.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"

namespace qv {

bool CHostsFile::OpenFiles() {
    return ShowOpened(document.Open());
}

bool CHostsFile::ShowOpened(const HostsDocument::OpenResult& opened) {
    switch (opened.outcome) {
        case HostsDocument::Opened::InputFailed:
            messages.MessageBox("Unable to open input host file. (OpenFiles())");
            return false;
        case HostsDocument::Opened::SwapFailed:
            messages.MessageBox("Unable to open output file.(OpenFiles())");
            return false;
        case HostsDocument::Opened::Both:
            break;
    }
    form.SetText(res::kStatus1, "Input File Is Open");
    form.SetText(res::kStatus2, "Output File Is Open");
    return true;
}

void CHostsFile::LoadHostsFile() {
    // Without the hosts file there is nothing to normalise or list.
    if (!document.InputOpen()) {
        return;
    }
    if (FormatHostsFile()) {
        FillRestrictionList();
    }
}

void CHostsFile::ReadFailed() {
    document.ForgetLoad();
    messages.MessageBox(kHostsUnreadable);
}

bool CHostsFile::FormatHostsFile() {
    switch (document.CheckForm()) {
        case HostsDocument::Form::Unreadable:
            ReadFailed();
            return false;
        case HostsDocument::Form::Normal:
            return true;
        case HostsDocument::Form::NeedsNormalising:
            break;
    }
    messages.MessageBox("Host file not formatted.", "Info", kMbOk | kMbIconExclamation);
    HostsDocument::NormaliseResult normalised = document.WriteNormalised();
    switch (normalised.outcome) {
        case HostsDocument::Normalising::NotKept:
            messages.MessageBox(kOriginalNotKept, "Error", kMbOk | kMbIconStop);
            return false;
        case HostsDocument::Normalising::Unreadable:
            ReadFailed();
            return false;
        case HostsDocument::Normalising::SwapFailed:
            messages.MessageBox("Unable to open swap file for formatting");
            return false;
        case HostsDocument::Normalising::Written:
            break;
    }
    if (!ReplaceHostsFile()) {
        return false;
    }
    log.WriteLogLine(HostsNormalisedEntry(normalised.keptName));
    return true;
}

std::unordered_set<std::string> CHostsFile::HiddenSections() {
    std::unordered_set<std::string> hidden;
    // One read of the list: a blocklist's settings can have a hundred thousand sections.
    auto names = settings.GetSectionNameList();
    // Reading by name finds the first section of that name, as a per-line read would.
    for (const char* name = names.get(); *name != '\0'; name += std::strlen(name) + 1) {
        if (settings.GetBool(name, settings::kHiddenKey, 0)) {
            hidden.insert(ToLowerAscii(name));
        }
    }
    return hidden;
}

void CHostsFile::FillRestrictionList() {
    if (!document.InputOpen()) {
        document.ForgetLoad();
        return;
    }
    size_t first = list.Count();
    // One pass over the settings instead of one settings read per line: a blocklist can
    // have a million lines.
    std::unordered_set<std::string> hidden = HiddenSections();
    list.BeginBatch();
    HostsDocument::ReadResult read =
        document.Read(hidden, [this](std::string_view line) { return list.Append(line); });
    list.EndBatch();
    switch (read.outcome) {
        case HostsDocument::Reading::Loaded:
            return;
        case HostsDocument::Reading::NotRewound:
            ReadFailed();
            return;
        case HostsDocument::Reading::Unreadable:
            break;
    }
    // A list cut short would be saved as the whole file: show none.
    if (first == 0) {
        list.Clear();
    }
    while (list.Count() > first) {
        list.Delete(list.Count() - 1);
    }
    ReadFailed();
}

bool CHostsFile::ReplaceHostsFile() {
    HostsDocument::ReplaceResult replaced = document.Replace();
    if (replaced.outcome == FileSystem::Replace::Failed) {
        messages.MessageBox("Unable to replace host file. (ReplaceHostsFile())");
    } else if (replaced.outcome == FileSystem::Replace::NotDurable) {
        messages.MessageBox(kHostsNotDurable, "Info", kMbOk | kMbIconExclamation);
    }
    ShowOpened(replaced.reopened);
    return replaced.outcome != FileSystem::Replace::Failed;
}

void CHostsFile::CloseFiles() {
    document.Close();
}

void CHostsFile::CloseAtExit() {
    document.CloseAtExit();
}

}  // namespace qv

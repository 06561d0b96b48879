/*
 * Drives the HostsDocument through open, normalise, fill, replace and close, turning each outcome
 * into message boxes, status labels and log lines. LoadHostsFile needs the input open, then runs
 * FormatHostsFile, which may write a normalised copy and swap it in through ReplaceHostsFile, and
 * fills the list only if that succeeded. Failed reads go through ReadFailed, which makes the
 * document forget its load before the message is shown.
 */
#include "hosts/CHostsFile.h"

#include <cstring>

#include "platform/Text.h"
#include "res/Resource.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"

namespace qv {

bool CHostsFile::OpenFiles() {
    return ShowOpened(document.Open());
}

// Only Both sets the status labels; an input or swap failure shows its reason and leaves the
// labels as they were.
bool CHostsFile::ShowOpened(const HostsDocument::OpenResult& opened) {
    switch (opened.outcome) {
        case HostsDocument::Opened::InputFailed:
            messages.MessageBox(
                text::WithReason(text::kInputNotOpened, opened.failure.reason.text));
            return false;
        case HostsDocument::Opened::SwapFailed:
            messages.MessageBox(text::WithReason(text::kSwapNotOpened, opened.failure.reason.text));
            return false;
        case HostsDocument::Opened::Both:
            break;
    }
    form.SetText(res::kStatus1, std::string(text::kStatusInputOpen));
    form.SetText(res::kStatus2, std::string(text::kStatusOutputOpen));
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

void CHostsFile::ReadFailed(const FileFailure& failure) {
    document.ForgetLoad();
    messages.MessageBox(text::WithReason(text::kHostsUnreadable, failure.reason.text));
}

bool CHostsFile::FormatHostsFile() {
    switch (document.CheckForm()) {
        case HostsDocument::Form::Unreadable:
            // The check gives no failed step, so an empty FileFailure is passed and the message
            // carries no reason.
            ReadFailed(FileFailure{});
            return false;
        case HostsDocument::Form::Normal:
            return true;
        case HostsDocument::Form::NeedsNormalising:
            break;
    }
    // The user is told before the rewrite; every outcome but Written stops the load, and the log
    // line is written only after the replace succeeded.
    messages.MessageBox(std::string(text::kHostsNotFormatted), std::string(text::kCaptionInfo),
                        kMbOk | kMbIconExclamation);
    HostsDocument::NormaliseResult normalised = document.WriteNormalised();
    switch (normalised.outcome) {
        case HostsDocument::Normalising::NotKept:
            messages.MessageBox(
                text::WithReason(text::kOriginalNotKept, normalised.failure.reason.text),
                std::string(text::kCaptionError), kMbOk | kMbIconStop);
            return false;
        case HostsDocument::Normalising::Unreadable:
            ReadFailed(normalised.failure);
            return false;
        case HostsDocument::Normalising::SwapFailed:
            messages.MessageBox(text::WithReason(text::kSwapNotOpenedForFormatting,
                                                 normalised.failure.reason.text));
            return false;
        case HostsDocument::Normalising::Written:
            break;
    }
    if (!ReplaceHostsFile()) {
        return false;
    }
    log.WriteLogLine(text::HostsNormalisedEntry(normalised.keptName));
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
    // The count before the fill marks where this fill's lines begin, so a failed read removes only
    // those.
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
        // NotRewound keeps the appended lines but still forgets the load through ReadFailed.
        case HostsDocument::Reading::NotRewound:
            ReadFailed(read.failure);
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
    ReadFailed(read.failure);
}

bool CHostsFile::ReplaceHostsFile() {
    HostsDocument::ReplaceResult replaced = document.Replace();
    // NotDurable is only a warning and still returns true. ShowOpened runs on the reopen result
    // whatever the outcome, so the labels and boxes match the files after the attempt.
    if (replaced.outcome == FileSystem::Replace::Failed) {
        messages.MessageBox(
            text::WithReason(text::kHostsNotReplaced, replaced.failure.reason.text));
    } else if (replaced.outcome == FileSystem::Replace::NotDurable) {
        messages.MessageBox(std::string(text::kHostsNotDurable), std::string(text::kCaptionInfo),
                            kMbOk | kMbIconExclamation);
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

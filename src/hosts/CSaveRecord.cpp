#include "hosts/CSaveRecord.h"

#include <string_view>

#include "texts/Texts.h"

namespace qv {
namespace {

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// The lines a record keeps: all but the blank ones.
std::vector<std::string> WithoutBlanks(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& line) { return IsBlankLine(line); });
    return lines;
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

}  // namespace

void CSaveRecord::Remember(SaveRecord record, bool store) {
    if (store && !file.Write(record)) {
        // A record of an older file would blame the next start's differences on someone
        // else: without one, the next start takes the file as it finds it, and says so.
        file.Remove();
        log.WriteLogLine(text::kRecordNotWrittenEntry);
    }
    last = std::move(record);
    haveLast = true;
}

SaveRecord CSaveRecord::AsLoaded(std::vector<std::string> lines) {
    SaveRecord record;
    record.identity = hosts.LoadedIdentity();
    record.digest = hosts.LoadedDigest();
    record.time = clock.Now();
    record.lines = WithoutBlanks(std::move(lines));
    return record;
}

void CSaveRecord::TakeAsItIs(std::vector<std::string> lines) {
    Remember(AsLoaded(std::move(lines)), true);
}

std::vector<std::string> CSaveRecord::CheckAfterLoad(const ListModel& list, bool recordUnreadable) {
    if (!hosts.Loaded()) {
        return {};
    }
    // The file's lines: the list holds all but the hidden ones.
    auto fileLines = [this, &list] {
        std::vector<std::string> lines;
        lines.reserve(list.Count() + hosts.HiddenLines().size());
        for (size_t i = 0; i < list.Count(); ++i) {
            lines.emplace_back(list.Line(i));
        }
        lines.insert(lines.end(), hosts.HiddenLines().begin(), hosts.HiddenLines().end());
        return lines;
    };

    // The file as Quorvex last left it: as loaded or saved in this run, else as recorded.
    SaveRecord recorded;
    const SaveRecord* before = &last;
    if (!haveLast) {
        SaveRecordFile::ReadResult read = file.Read();
        if (recordUnreadable || read.outcome != SaveRecordFile::Reading::Read) {
            log.WriteLogLine(read.outcome == SaveRecordFile::Reading::Missing && !recordUnreadable
                                 ? text::kRecordMissingEntry
                                 : text::kRecordDamagedEntry);
            TakeAsItIs(fileLines());
            return {};
        }
        recorded = std::move(read.record);
        before = &recorded;
    }
    if (before->identity == hosts.LoadedIdentity() && before->digest == hosts.LoadedDigest()) {
        // As Quorvex left it, byte for byte: the record, with the time of the last save and
        // its lines, stays what this run compares with.
        if (!haveLast) {
            Remember(std::move(recorded), false);
        }
        return {};
    }
    std::vector<std::string> lines = fileLines();
    const std::string date = FormatStartTime(before->time);
    OutsideChanges changes = FindOutsideChanges(before->lines, Views(lines));
    if (changes.None()) {
        log.WriteLogLine(text::OutsideRewriteEntry(date));
        TakeAsItIs(std::move(lines));
        return {};
    }
    const bool restore =
        messages.MessageBox(
            text::OutsideChangeQuestion(date, changes.removed.size(), changes.added.size()),
            std::string(text::kCaptionInfo), kMbYesNo | kMbIconQuestion) == kIdYes;
    log.WriteLogLine(text::OutsideChangeEntry(
        date, changes.removed, changes.added.size(),
        restore ? text::kOutsideChangeRestored : text::kOutsideChangeKept));
    // With nothing to put back, Yes changes nothing either: the file is taken as it is.
    if (!restore || changes.removed.empty()) {
        TakeAsItIs(std::move(lines));
        return {};
    }
    // The record on disk stays as it was until the restored lines are saved: a run that ends
    // without saving them is asked again at the next start.
    Remember(AsLoaded(std::move(lines)), false);
    return std::move(changes.removed);
}

bool CSaveRecord::ConfirmSaveOverChange() {
    std::vector<std::string> now;
    // A file that cannot be read holds none of its restrictions any more.
    if (!hosts.ReadCurrentLines(now)) {
        now.clear();
    }
    OutsideChanges changes;
    std::string date;
    if (haveLast) {
        changes = FindOutsideChanges(last.lines, Views(now));
        date = FormatStartTime(last.time);
    } else {
        // Never loaded whole in this run (no save is then made): everything found is new.
        changes = FindOutsideChanges({}, Views(now));
        date = FormatStartTime(clock.Now());
    }
    const bool yes =
        messages.MessageBox(
            text::HostsChangedQuestion(date, changes.removed.size(), changes.added.size()),
            std::string(text::kCaptionInfo), kMbYesNo | kMbIconQuestion) == kIdYes;
    log.WriteLogLine(text::OutsideChangeEntry(
        date, changes.removed, changes.added.size(),
        yes ? text::kOutsideChangeSavedOver : text::kOutsideChangeNotSaved));
    return yes;
}

void CSaveRecord::Saved(std::vector<std::string> written) {
    TakeAsItIs(std::move(written));
}

}  // namespace qv

#include "hosts/CSaveRecord.h"

#include <deque>
#include <functional>
#include <string_view>

#include "domain/PackedLines.h"

#include "texts/Texts.h"

namespace qv {
namespace {

bool IsBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Where the lines a list puts together as they are read (it keeps a repeated address once)
// are copied, so that a view of every line stays valid after the walk.
struct KeptLines {
    PackedLines packed;
    std::deque<std::string> beyond;  // once the packed lines are full

    std::string_view Keep(std::string_view line) {
        if (packed.Add(line)) {
            return packed[packed.size() - 1];
        }
        return beyond.emplace_back(line);
    }
};

// The lines of the file as loaded or saved: the list's, then the hidden ones. (A hidden line
// added again to the list is in the file once and here twice; lines compare as a set.) A view
// is valid during its call only, unless `kept` is given: then every view stays valid while
// `kept` does.
void ForEachFileLine(const CHostsFile& hosts, const LineStore& list,
                     const std::function<void(std::string_view)>& line,
                     KeptLines* kept = nullptr) {
    std::string buffer;
    for (size_t i = 0; i < list.Count(); ++i) {
        std::string_view each = list.Line(i, buffer);
        if (IsBlankLine(each)) {
            continue;
        }
        if (kept != nullptr && each.data() == buffer.data()) {
            each = kept->Keep(each);
        }
        line(each);
    }
    for (const std::string& each : hosts.HiddenLines()) {
        if (!IsBlankLine(each)) {
            line(each);
        }
    }
}

std::vector<std::string_view> Views(const std::vector<std::string>& lines) {
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

}  // namespace

SaveRecordHeader CSaveRecord::AsLoaded() {
    SaveRecordHeader header;
    header.identity = hosts.LoadedIdentity();
    header.digest = hosts.LoadedDigest();
    header.time = clock.Now();
    return header;
}

bool CSaveRecord::IsLast(const SaveRecordHeader& header) const {
    return header.identity == last.identity && header.digest == last.digest;
}

void CSaveRecord::TakeAsItIs(const LineStore& list) {
    last = AsLoaded();
    haveLast = true;
    heldLines.reset();
    auto lines = [this, &list](const std::function<void(std::string_view)>& line) {
        ForEachFileLine(hosts, list, line);
    };
    if (!file.Write(last, lines)) {
        // A record of an older file would blame the next start's differences on someone
        // else: without one, the next start takes the file as it finds it, and says so.
        file.Remove();
        log.WriteLogLine(text::kRecordNotWrittenEntry);
        heldLines.emplace();
        lines([this](std::string_view line) { heldLines->emplace_back(line); });
    }
}

bool CSaveRecord::LastLines(RecordContent& read, std::vector<std::string_view>& lines) {
    if (!haveLast) {
        return false;
    }
    if (heldLines) {
        lines = Views(*heldLines);
        return true;
    }
    SaveRecordFile::ReadResult result = file.Read();
    if (result.outcome != SaveRecordFile::Reading::Read || !IsLast(result.record.header)) {
        return false;
    }
    read = std::move(result.record);
    lines = read.lines.Views();
    return true;
}

std::vector<std::string> CSaveRecord::CheckAfterLoad(const LineStore& list, bool recordUnreadable) {
    if (!hosts.Loaded()) {
        return {};
    }
    const SaveRecordHeader loaded{hosts.LoadedIdentity(), hosts.LoadedDigest(), {}};
    RecordContent read;
    std::vector<std::string_view> before;
    if (haveLast) {
        // As left in this run, byte for byte: nothing to say.
        if (IsLast(loaded)) {
            return {};
        }
        if (!LastLines(read, before)) {
            log.WriteLogLine(text::kRecordDamagedEntry);
            TakeAsItIs(list);
            return {};
        }
        return Compare(list, FormatStartTime(last.time), before);
    }
    // The first load of the run: the record's header says whether the file is as Quorvex
    // left it; only a file changed since needs the record's lines.
    SaveRecordFile::HeaderResult head;
    if (!recordUnreadable) {
        head = file.ReadHeader();
        if (head.outcome == SaveRecordFile::Reading::Read) {
            last = head.header;
            if (IsLast(loaded)) {
                haveLast = true;
                heldLines.reset();
                return {};
            }
            SaveRecordFile::ReadResult whole = file.Read();
            if (whole.outcome == SaveRecordFile::Reading::Read) {
                read = std::move(whole.record);
                before = read.lines.Views();
                return Compare(list, FormatStartTime(read.header.time), before);
            }
            head.outcome = SaveRecordFile::Reading::Damaged;
        }
    }
    log.WriteLogLine(head.outcome == SaveRecordFile::Reading::Missing && !recordUnreadable
                         ? text::kRecordMissingEntry
                         : text::kRecordDamagedEntry);
    TakeAsItIs(list);
    return {};
}

std::vector<std::string> CSaveRecord::Compare(const LineStore& list, const std::string& date,
                                              const std::vector<std::string_view>& before) {
    std::vector<std::string_view> now;
    now.reserve(list.Count() + hosts.HiddenLines().size());
    KeptLines kept;
    ForEachFileLine(
        hosts, list, [&now](std::string_view line) { now.push_back(line); }, &kept);
    OutsideChanges changes = FindOutsideChanges(before, now);
    if (changes.None()) {
        log.WriteLogLine(text::OutsideRewriteEntry(date));
        TakeAsItIs(list);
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
        TakeAsItIs(list);
        return {};
    }
    // The record on disk stays as it was until the restored lines are saved: a run that ends
    // without saving them is asked again at the next start. This run compares with the file
    // as loaded, held in memory.
    last = AsLoaded();
    haveLast = true;
    heldLines = std::vector<std::string>(now.begin(), now.end());
    return std::move(changes.removed);
}

bool CSaveRecord::ConfirmSaveOverChange() {
    std::vector<std::string> now;
    // A file that cannot be read holds none of its restrictions any more.
    if (!hosts.ReadCurrentLines(now)) {
        now.clear();
    }
    // Never loaded whole in this run (no save is then made), or a record no longer readable:
    // everything found is new.
    RecordContent read;
    std::vector<std::string_view> before;
    LastLines(read, before);
    const std::string date = FormatStartTime(haveLast ? last.time : clock.Now());
    OutsideChanges changes = FindOutsideChanges(before, Views(now));
    const bool yes =
        messages.MessageBox(
            text::HostsChangedQuestion(date, changes.removed.size(), changes.added.size()),
            std::string(text::kCaptionInfo), kMbYesNo | kMbIconQuestion) == kIdYes;
    log.WriteLogLine(text::OutsideChangeEntry(
        date, changes.removed, changes.added.size(),
        yes ? text::kOutsideChangeSavedOver : text::kOutsideChangeNotSaved));
    return yes;
}

void CSaveRecord::Saved(const LineStore& list) {
    TakeAsItIs(list);
}

}  // namespace qv

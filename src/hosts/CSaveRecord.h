#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/LineStore.h"
#include "domain/OutsideChanges.h"
#include "domain/SaveRecord.h"
#include "framework/MessageBoxes.h"
#include "hosts/CHostsFile.h"
#include "platform/Clock.h"
#include "protect/CActivityLog.h"

namespace qv {

// The window's side of the record of the hosts file as Quorvex last left it: after a load it
// finds what was changed outside Quorvex and asks whether to put the removed restrictions
// back; before a save over a file changed meanwhile it says what changed; after a save it
// records what was written. Nothing is put back without the user's Yes.
class CSaveRecord {
public:
    CSaveRecord(FileSystem& files, MessageBoxes& messages, Clock& clock, CHostsFile& hosts,
                CActivityLog& log)
        : file(files), messages(messages), clock(clock), hosts(hosts), log(log) {}

    // After a load of the hosts file: compares it (the list's lines and the hidden lines) with
    // the file as Quorvex last left it: in this run, or as the record says. A missing or
    // damaged record (`recordUnreadable`: a leftover of an older version could not be
    // scrambled) is made from the file as it is, with a log entry. When the file differs,
    // asks; the answer is logged.
    // Yes: the removed restrictions, for the list (the record stays until they are saved).
    // No: none, and the record is made from the file as it is, so the next start asks nothing.
    // When the file is as the record says, only the record's header is read.
    std::vector<std::string> CheckAfterLoad(const LineStore& list, bool recordUnreadable = false);

    // Before a save, when the hosts file changed since it was loaded or saved: the question,
    // with what changed since then on a line of its own; the answer is logged. True on Yes.
    bool ConfirmSaveOverChange();

    // After a save of `list`: the record of the lines written (the list and the hidden lines,
    // as the save wrote them), the file's identity and fingerprint.
    void Saved(const LineStore& list);

private:
    // The hosts file as last loaded or saved, at this time.
    SaveRecordHeader AsLoaded();
    bool IsLast(const SaveRecordHeader& header) const;
    // The file as it is now (`list` and the hidden lines), made the record on disk and the
    // one this run compares with.
    void TakeAsItIs(const LineStore& list);
    // The lines of the file as Quorvex last left it in this run: held in memory, or read from
    // the record on disk (into `read`) while that is still the same record. False when
    // neither can be had.
    bool LastLines(RecordContent& read, std::vector<std::string_view>& lines);
    // Compares `before` (the file as last left on `date`) with the file as loaded now; asks
    // and logs when they differ. What CheckAfterLoad returns.
    std::vector<std::string> Compare(const LineStore& list, const std::string& date,
                                     const std::vector<std::string_view>& before);

    SaveRecordFile file;
    MessageBoxes& messages;
    Clock& clock;
    CHostsFile& hosts;
    CActivityLog& log;
    // The file as Quorvex last loaded or saved it in this run.
    SaveRecordHeader last;
    bool haveLast = false;
    // Its lines, only while the record on disk does not hold them (restored lines not yet
    // saved, or a record that could not be written): a million lines are not kept twice.
    std::optional<std::vector<std::string>> heldLines;
};

}  // namespace qv

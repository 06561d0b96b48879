#pragma once

#include <string>
#include <vector>

#include "domain/OutsideChanges.h"
#include "domain/SaveRecord.h"
#include "framework/ListModel.h"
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
    // damaged record (`recordUnreadable`: its scrambled form could not be read) is made from
    // the file as it is, with a log entry. When the file differs, asks; the answer is logged.
    // Yes: the removed restrictions, for the list (the record stays until they are saved).
    // No: none, and the record is made from the file as it is, so the next start asks nothing.
    std::vector<std::string> CheckAfterLoad(const ListModel& list, bool recordUnreadable = false);

    // Before a save, when the hosts file changed since it was loaded or saved: the question,
    // with what changed since then on a line of its own; the answer is logged. True on Yes.
    bool ConfirmSaveOverChange();

    // After a save: the record of the lines written, the file's identity and fingerprint.
    void Saved(std::vector<std::string> written);

private:
    // The hosts file as last loaded or saved, holding `lines`, at this time.
    SaveRecord AsLoaded(std::vector<std::string> lines);
    // The file as it is now, made the record on disk and the one this run compares with.
    void TakeAsItIs(std::vector<std::string> lines);
    // Keeps `record` as the file as last left; writes it to disk when `store` is set.
    void Remember(SaveRecord record, bool store);

    SaveRecordFile file;
    MessageBoxes& messages;
    Clock& clock;
    CHostsFile& hosts;
    CActivityLog& log;
    // The file as Quorvex last loaded or saved it in this run.
    SaveRecord last;
    bool haveLast = false;
};

}  // namespace qv

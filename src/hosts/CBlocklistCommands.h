#pragma once

#include <memory>
#include <string>

#include "framework/Toolkit.h"
#include "hosts/CHostsFile.h"
#include "hosts/CRestrictionCommands.h"
#include "platform/Clock.h"
#include "platform/Download.h"
#include "platform/File.h"
#include "protect/CActivityLog.h"
#include "protect/CommandHooks.h"
#include "settings/CProfileFile.h"

namespace qv {

class ImportJob;

// Import of a blocklist into the restriction list, and export of the list as a hosts file.
// An import is a change like Add's: nothing reaches the hosts file until a save.
class CBlocklistCommands {
public:
    CBlocklistCommands(Toolkit& ui, FileSystem& files, Clock& clock, CProfileFile& settings,
                       CHostsFile& hosts, CRestrictionCommands& restrictions, CActivityLog& log,
                       CommandGate& gate, LogViewState& logView)
        : ui(ui),
          files(files),
          clock(clock),
          settings(settings),
          hosts(hosts),
          restrictions(restrictions),
          log(log),
          gate(gate),
          logView(logView) {}

    // Asks for the source (a file path, or an http:// or https:// address), reads it whole,
    // then appends the new restrictions at once and says what it did. It changes the list,
    // so it asks for the password as Remove does. A source that cannot be read leaves the
    // list as it was. A download, and a file of more lines than kQuietImportLines, go on
    // on a thread of their own behind the progress dialog; its Cancel changes nothing.
    void OnImportBlocklist();
    // Writes the list, hidden lines included, as the hosts file would hold it, to a file the
    // user picks, the safe way (a new file, synced, renamed into place). It changes nothing
    // the password guards, so it asks for none.
    void OnExportRestrictions();

    // The bounds of a download (tests make them smaller, or trust their own authority).
    DownloadLimits downloadLimits;

private:
    // Runs `work` on a thread of its own behind the progress dialog until `job` has finished;
    // false when the user cancelled (or the program is ending): the job is told to stop and
    // left to end on its own.
    bool WaitWithProgress(const std::shared_ptr<ImportJob>& job, const std::function<void()>& work,
                          const std::string& source, bool web);
    // Says why the download of `source` failed; nothing for a cancel.
    void ShowDownloadFailure(const std::string& source, const DownloadResult& result);

    Toolkit& ui;
    FileSystem& files;
    Clock& clock;
    CProfileFile& settings;
    CHostsFile& hosts;
    CRestrictionCommands& restrictions;
    CActivityLog& log;
    CommandGate& gate;
    LogViewState& logView;
};

// A file of up to this many lines is read at once; a longer one shows its progress.
inline constexpr size_t kQuietImportLines = 100000;

// Whether `source` is a web address (http:// or https://, in any case).
bool IsWebAddress(const std::string& source);

}  // namespace qv

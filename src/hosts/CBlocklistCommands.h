#pragma once

#include "framework/Toolkit.h"
#include "hosts/CHostsFile.h"
#include "hosts/CRestrictionCommands.h"
#include "platform/Clock.h"
#include "platform/File.h"
#include "protect/CActivityLog.h"
#include "protect/CommandHooks.h"
#include "settings/CProfileFile.h"

namespace qv {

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

    // Asks for the source (a file path; a web address is refused for now), reads it whole,
    // then appends the new restrictions at once and says what it did. It changes the list,
    // so it asks for the password as Remove does. A source that cannot be read leaves the
    // list as it was.
    void OnImportBlocklist();
    // Writes the list, hidden lines included, as the hosts file would hold it, to a file the
    // user picks, the safe way (a new file, synced, renamed into place). It changes nothing
    // the password guards, so it asks for none.
    void OnExportRestrictions();

private:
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

// Whether `source` is a web address (http:// or https://, in any case).
bool IsWebAddress(const std::string& source);

}  // namespace qv

#pragma once

#include <string>
#include <vector>

#include "domain/RestrictionList.h"
#include "framework/ControlSet.h"
#include "framework/ListModel.h"
#include "framework/Toolkit.h"
#include "hosts/CHostsFile.h"
#include "hosts/CSaveRecord.h"
#include "hosts/ListModelLines.h"
#include "platform/NameCaches.h"
#include "protect/CActivityLog.h"
#include "protect/CommandHooks.h"
#include "settings/CProfileFile.h"
#include "settings/SettingsKeys.h"

namespace qv {

// What the user does with the restriction list: add, remove, save into the hosts file, and
// see or change an entry's description. Nothing reaches the hosts file until a save.
class CRestrictionCommands {
public:
    CRestrictionCommands(Toolkit& ui, ControlSet& form, ListModel& list, CProfileFile& settings,
                         CHostsFile& hosts, CActivityLog& log, CommandGate& gate,
                         LogViewState& logView, NameCaches& nameCaches, CSaveRecord& saveRecord)
        : ui(ui),
          form(form),
          list(list),
          settings(settings),
          hosts(hosts),
          log(log),
          gate(gate),
          logView(logView),
          nameCaches(nameCaches),
          saveRecord(saveRecord),
          shownLines(list),
          restrictions(shownLines) {}

    // `name`: the URL field's text when the dialog opens (Check a Site offers its name).
    void OnAddRestriction(const std::string& name = std::string());
    void OnRemoveRestriction();
    void OnSaveAndRefresh();
    // Puts the written swap file in place; false (and nothing changed) when that failed.
    bool RefreshFiles();
    void OnRestrictionDblClk();

    // Lines removed outside Quorvex go back at the end of the list, as a change that waits
    // for a save.
    void RestoreLines(const std::vector<std::string>& lines);

    // A change of the list waits for a save.
    bool PendingChange() const { return restrictions.PendingChange(); }
    // How many lines were added or removed since the last save (RestrictionList).
    size_t PendingChanges() const { return restrictions.PendingChanges(); }
    // The change is dropped unsaved: the list is about to be filled anew.
    void DropPendingChange() { restrictions.DropChange(); }

    // Lines an import found new, appended in one go: a change that waits for a save.
    void AppendImported(const ImportedLines& lines);
    const LineStore& Lines() const { return restrictions.Lines(); }

private:
    // The first change after a load or a save: Save enabled, the status line says so.
    void MarkChanged();
    // Says so when a settings write failed.
    void StoreSetting(int written);
    // After a save: the system's name caches forget what they resolved before it, and the
    // log says what was cleared and what could not be. Nothing here fails the save.
    void ClearNameCaches();
    // Where the name service slows down with very large hosts files, says so once per run.
    void NoteLargeHostsFile(size_t linesWritten);

    Toolkit& ui;
    ControlSet& form;
    ListModel& list;
    CProfileFile& settings;
    CHostsFile& hosts;
    CActivityLog& log;
    CommandGate& gate;
    LogViewState& logView;
    NameCaches& nameCaches;
    CSaveRecord& saveRecord;
    bool largeFileNoted = false;
    ListModelLines shownLines;
    RestrictionList restrictions;
};

// Descriptions are one line in the settings file: each CR LF is stored as "~~".
std::string EncodeDescription(const std::string& text);
std::string DecodeDescription(const std::string& stored);
// The section earlier versions' information flow used for a URL field: the URL with "www."
// in front unless it starts with "w". Read while an entry has no section of its own.
std::string InformationSectionName(const std::string& url);

}  // namespace qv

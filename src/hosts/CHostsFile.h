#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "domain/FileFailure.h"
#include "domain/HostsDocument.h"
#include "domain/LineStore.h"
#include "framework/ControlSet.h"
#include "framework/ListModel.h"
#include "framework/MessageBoxes.h"
#include "protect/CActivityLog.h"
#include "settings/CProfileFile.h"

namespace qv {

// The window's side of the hosts file: runs the steps of the hosts document and turns what
// they found into the system's message boxes and status labels.
class CHostsFile {
public:
    CHostsFile(FileSystem& files, MessageBoxes& messages, ControlSet& form, ListModel& list,
               CProfileFile& settings, CActivityLog& log)
        : document(files),
          messages(messages),
          form(form),
          list(list),
          settings(settings),
          log(log) {}

    bool OpenFiles();
    // Normalises, then fills the list, leaving out hidden entries.
    void LoadHostsFile();
    // Rewrites the hosts file in normal form when its first line is a comment, once the file
    // as it was is kept (kOriginalHostsName, or the next free numbered name); false when the
    // load must stop.
    bool FormatHostsFile();
    void FillRestrictionList();
    // Puts the written swap file in place of the hosts file and reopens both. False, with
    // the hosts file untouched, when the swap file could not be written or replaced.
    bool ReplaceHostsFile();
    void CloseFiles();
    // The swap file alone is closed; the next save makes a new one.
    void CloseSwapFile() { document.CloseSwap(); }
    // At the end of the run: closes both files and removes the swap file this run made when
    // it is still empty, so none is left beside the hosts file. One that holds data is kept.
    void CloseAtExit();

    bool InputOpen() const { return document.InputOpen(); }
    bool SwapOpen() const { return document.SwapOpen(); }
    // The list holds the whole hosts file: the last load read it to its end without an error
    // (or a save wrote it). Until then no save may write.
    bool Loaded() const { return document.Loaded(); }
    // Another program changed or replaced the hosts file since it was loaded or saved.
    bool ChangedSinceLoad() { return document.ChangedSinceLoad(); }
    // Writes the list into the swap file for the next ReplaceHostsFile, with the hidden lines
    // after it.
    size_t WriteList(const LineStore& lines) { return document.WriteList(lines); }
    // The lines a save writes, each handed to `writeLine` (without its line end).
    size_t SerialiseList(const LineStore& lines,
                         const std::function<void(std::string_view line)>& writeLine) const {
        return document.SerialiseList(lines, writeLine);
    }
    // Who the hosts file was and what it held at the last load or save.
    const FileIdentity& LoadedIdentity() const { return document.LoadedIdentity(); }
    uint64_t LoadedDigest() const { return document.LoadedDigest(); }
    // Every line of the hosts file as it is on disk now; false when it could not be read.
    bool ReadCurrentLines(std::vector<std::string>& lines) {
        return document.ReadCurrentLines(lines);
    }

    // Lines of the file that the fill left out as hidden, as read, in file order. A save
    // writes them back after the list's lines, so hiding an entry never deletes it.
    const std::vector<std::string>& HiddenLines() const { return document.HiddenLines(); }

private:
    // The lower-case names of the settings sections whose Hidden reads true.
    std::unordered_set<std::string> HiddenSections();
    // A read of the hosts file failed: nothing read may be used. `failure` is the failed step,
    // when known.
    void ReadFailed(const FileFailure& failure);
    // The boxes and status labels of an open of both files; true when both are open.
    bool ShowOpened(const HostsDocument::OpenResult& opened);

    HostsDocument document;
    MessageBoxes& messages;
    ControlSet& form;
    ListModel& list;
    CProfileFile& settings;
    CActivityLog& log;
};

}  // namespace qv

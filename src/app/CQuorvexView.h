#pragma once

#include <functional>
#include <string>

#include "access/CPasswordGate.h"
#include "framework/FormView.h"
#include "hosts/CBlocklistCommands.h"
#include "hosts/CHostsFile.h"
#include "hosts/CListFind.h"
#include "hosts/CRestrictionCommands.h"
#include "hosts/CSaveRecord.h"
#include "hosts/CSiteCheck.h"
#include "platform/Platform.h"
#include "protect/CActivityLog.h"
#include "protect/CFileScrambler.h"
#include "protect/CLogView.h"
#include "settings/CProfileFile.h"
#include "ui/ShadedButton.h"
#include "ui/WebLinkLabel.h"

namespace qv {

// The developers' web site, the target of the form's link.
inline constexpr const char* kWebSite = "http://www.example.org/";

// The main form view: it owns the run's state and routes every command to the part of the
// program that handles it.
class CQuorvexView : public FormView, private LogViewState, private ShownRestrictions {
public:
    CQuorvexView(Toolkit& toolkit, Platform& platform);
    // Closes and scrambles the log, then scrambles the settings file; an empty swap file
    // goes.
    ~CQuorvexView() override;

    // The start-up sequence, run while the main window is still hidden. False when the
    // program must end at once without touching a file (settings that cannot be used).
    bool OnInitialUpdate();
    void OnCommand(int id) override;
    void OnDoubleClick(int id) override;
    bool HasCommand(int id) const override;
    // Puts the hidden main window where the settings say it was when the program last ended.
    void RestoreWindowPlacement();
    // Keeps where the main window is (or was when it closed) in the settings, for the next
    // start; nothing when this run does not use the settings file.
    void KeepWindowPlacement();
    // With a pending change, asks whether to save it first: Yes saves and closes only when
    // the save worked, No closes, Cancel stays. A program that is ending asks nothing.
    bool CanClose() override;

    // Commands the application object handles (About).
    std::function<void(int id)> applicationCommand;

    Platform& platform;
    ShadedButton viewLogButton;
    ShadedButton removeButton;
    ShadedButton saveButton;
    ShadedButton addButton;
    WebLinkLabel webLink;
    ListModel& restrictionList;
    std::string startTime;
    CProfileFile settings;
    CActivityLog log;
    CFileScrambler scrambler;
    CHostsFile hostsFile;
    CSaveRecord saveRecord;
    CPasswordGate passwords;
    CRestrictionCommands restrictions;
    CLogView logView;
    CListFind finder;  // lastFindText
    CSiteCheck siteCheck;
    CBlocklistCommands blocklists;

private:
    // This run unscrambled the settings file or the log (or found it plain): the teardown
    // scrambles it again.
    bool settingsInUse = false;
    bool logInUse = false;

    // Binds the form's custom controls to their models.
    void DoDataExchange();

    bool ViewingLog() const override { return logView.ViewingLog(); }
    void SaveDecryptedLog() override { logView.SaveDecryptedLog(); }

    // The restriction list as the log view sees it.
    bool PendingChange() const override { return restrictions.PendingChange(); }
    void SaveChange() override { restrictions.OnSaveAndRefresh(); }
    void DropPendingChange() override { restrictions.DropPendingChange(); }
    void Hide() override { hostsFile.CloseFiles(); }
    void ShowAgain() override {
        hostsFile.OpenFiles();
        hostsFile.LoadHostsFile();
        restrictions.RestoreLines(saveRecord.CheckAfterLoad(restrictions.Lines()));
    }
};

}  // namespace qv

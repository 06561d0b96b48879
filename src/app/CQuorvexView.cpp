#include "app/CQuorvexView.h"

#include "res/Resource.h"
#include "res/StringTable.h"
#include "settings/SettingsKeys.h"
#include "settings/WindowSettings.h"
#include "texts/Texts.h"
#include "ui/BornFromDialog.h"
#include "ui/CommandStates.h"
#include "ui/DisclaimerDialog.h"
#include "ui/SourceDialog.h"

namespace qv {

CQuorvexView::CQuorvexView(Toolkit& toolkit, Platform& platform)
    : FormView(res::kMainForm, toolkit),
      platform(platform),
      webLink(platform.DesktopShell(), toolkit),
      restrictionList(*Controls().List(res::kRestrictionList)),
      settings(platform.Profile()),
      log(platform.Files(), toolkit, platform.LocalClock()),
      scrambler(platform.Files(), toolkit, log.LogPath(), log.ScrambledLogPath()),
      hostsFile(platform.Files(), toolkit, Controls(), restrictionList, settings, log),
      saveRecord(platform.Files(), toolkit, platform.LocalClock(), hostsFile, log),
      passwords(toolkit, settings, log, platform.Passwords()),
      restrictions(toolkit, Controls(), restrictionList, settings, hostsFile, log, passwords, *this,
                   platform.SystemNameCaches(), saveRecord),
      logView(toolkit, platform.Files(), Controls(), restrictionList, log, *this, passwords),
      finder(toolkit, Controls(), restrictionList, res::kRestrictionList),
      siteCheck(toolkit, restrictionList, platform.Resolver(), restrictions, *this),
      blocklists(toolkit, platform.Files(), platform.LocalClock(), settings, hostsFile,
                 restrictions, log, passwords, *this) {
    // The restrictions are found by site name; the log view finds in its whole lines.
    restrictionList.SetSearchPart(SearchPart::SiteName);
}

CQuorvexView::~CQuorvexView() {
    // Only what this run unscrambled is scrambled again: a start that ended early leaves
    // every file as it found it.
    if (logInUse) {
        // Changes the user chose not to save (or that a signal ended) are gone: the log says
        // how many.
        if (restrictions.PendingChange()) {
            log.WriteLogLine(text::ClosedWithoutSavingEntry(restrictions.PendingChanges()));
        }
        log.Close();
        scrambler.EncryptLogFile();
    }
    if (settingsInUse) {
        scrambler.EncryptIniFile();
    }
    hostsFile.CloseAtExit();
}

void CQuorvexView::DoDataExchange() {
    DataExchange dx(Controls(), false);
    dx.Bind(res::kViewLogButton, viewLogButton);
    dx.Bind(res::kRemoveButton, removeButton);
    dx.Bind(res::kSaveButton, saveButton);
    dx.Bind(res::kAddButton, addButton);
    dx.Bind(res::kWebLink, webLink);
}

bool CQuorvexView::OnInitialUpdate() {
    DoDataExchange();
    UI().SetMainCaption(std::string(text::kMainCaptionPrefix) + LoadString(kIdsAppTitle));
    {
        DisclaimerDialog disclaimer(UI());
        disclaimer.DoModal();
    }
    passwords.StartRun();
    restrictions.DropPendingChange();
    logView.StartRun();
    log.Close();
    std::string why;
    if (!platform.Files().CheckPrivateFolder(why)) {
        UI().MessageBox(text::SettingsFolderRefused(why), std::string(text::kCaptionError),
                        kMbOk | kMbIconStop);
        return false;
    }
    FileIdentity plain;
    bool foundPlain =
        platform.Files().Identify(settings::kPlainPath, plain) == FileSystem::Lookup::Found &&
        plain.regular && plain.size != 0;
    CFileScrambler::Result ini = scrambler.DecryptIniFile();
    if (ini == CFileScrambler::Result::Failed) {
        UI().MessageBox(std::string(text::kSettingsUnreadable), std::string(text::kCaptionError),
                        kMbOk | kMbIconStop);
        return false;
    }
    settingsInUse = true;
    settings.SetPath(settings::kPlainPath);
    // Writes go to this file only: should it vanish or be replaced while this copy runs, a
    // write fails rather than start a new file holding one entry.
    settings.PinFile(platform.Files());
    // First-run defaults only where no settings file of either form existed: one that exists
    // but lacks what every installed program's settings hold is damaged, not new.
    MainSettings startup;
    if (ini == CFileScrambler::Result::SourceMissing) {
        passwords.WriteFirstRunDefaults();
    } else if (std::optional<MainSettings> read = passwords.ReadStartupSettings()) {
        startup = *read;
    } else {
        // Left as it was found: scrambled again when this start unscrambled it.
        settingsInUse = !foundPlain;
        UI().MessageBox(std::string(text::kSettingsUnreadable), std::string(text::kCaptionError),
                        kMbOk | kMbIconStop);
        return false;
    }
    log.BuildPaths();
    // The textures share one random sequence: the order of the buttons is part of the look.
    ShadedButton* buttons[] = {&addButton, &removeButton, &saveButton, &viewLogButton};
    for (ShadedButton* button : buttons) {
        button->AssignTextColour(Rgb(0, 0, 0));
    }
    for (ShadedButton* button : buttons) {
        button->BuildTextures(8, 8, 10, 5, Rgb(55, 255, 55));
    }
    webLink.AssignTarget(kWebSite);
    startTime = FormatStartTime(platform.LocalClock().Now());
    // The password comes before the log is opened: its wrong passwords are logged once the
    // log is open, with the times they were typed. Both decisions come from the values read
    // above: a read now could fail and give the default, which would offer a new password or
    // skip the prompt.
    passwords.SetPasswordSet(startup.passwordSet);
    if (!passwords.PasswordSet()) {
        passwords.SetNewPassword(true);
    }
    bool refused = false;
    if (startup.requirePassword && !passwords.CheckStartupPassword()) {
        UI().PostQuit(0);
        refused = true;
    }
    // A log that cannot be unscrambled stays as it is: this run does not log, and its
    // teardown does not put a shorter history in its place.
    if (scrambler.DecryptLogFile() != CFileScrambler::Result::Failed) {
        logInUse = true;
        if (log.OpenLogFile()) {
            log.WriteStartBanner(startTime);
        }
    }
    passwords.WriteHeldEntries();
    ShowCommandStates(Controls(), {restrictions.PendingChange(), logView.ViewingLog()});
    // Someone who just failed the password gets nothing done to the hosts file, and neither
    // does a program that is ending (a signal).
    if (!refused && !UI().QuitRequested()) {
        // The record of the file as Quorvex last left it: what changed outside Quorvex since
        // is found once the file is loaded.
        const bool recordUnreadable =
            scrambler.ScrambleLeftoverRecord() == CFileScrambler::Result::Failed;
        hostsFile.OpenFiles();
        hostsFile.LoadHostsFile();
        restrictions.RestoreLines(
            saveRecord.CheckAfterLoad(restrictions.Lines(), recordUnreadable));
    }
    return true;
}

void CQuorvexView::RestoreWindowPlacement() {
    if (!settingsInUse) {
        return;
    }
    if (std::optional<WindowPlacement> stored = ReadStoredWindow(settings)) {
        UI().PlaceMainWindow(*stored);
    }
}

void CQuorvexView::KeepWindowPlacement() {
    if (!settingsInUse) {
        return;
    }
    if (std::optional<WindowPlacement> now = UI().MainWindowPlacement()) {
        WriteStoredWindow(settings, *now);
    }
}

void CQuorvexView::OnCommand(int id) {
    switch (id) {
        case res::kSaveButton:
            restrictions.OnSaveAndRefresh();
            break;
        case res::kAddButton:
            restrictions.OnAddRestriction();
            break;
        case res::kRemoveButton:
            restrictions.OnRemoveRestriction();
            break;
        case res::kViewLogButton:
            logView.OnViewLogFile();
            break;
        case res::kCmdResetLogFile:
            logView.OnResetLogFile();
            break;
        case res::kCmdResetPassword:
            passwords.OnResetPassword();
            break;
        case res::kCmdOptions:
            passwords.OnOptions();
            break;
        case res::kCmdBornFrom: {
            BornFromDialog bornFrom(UI());
            bornFrom.DoModal();
            break;
        }
        case res::kCmdInformation: {
            SourceDialog viewer(UI());
            viewer.viewerSelector = 2;
            viewer.DoModal();
            break;
        }
        case res::kCmdFind:
            finder.OnFind();
            break;
        case res::kCmdFindNext:
            finder.OnFindNext();
            break;
        case res::kCmdCheckSite:
            siteCheck.OnCheckSite();
            break;
        case res::kCmdImportBlocklist:
            blocklists.OnImportBlocklist();
            break;
        case res::kCmdExportRestrictions:
            blocklists.OnExportRestrictions();
            break;
        case res::kCmdAppAbout:
            if (applicationCommand) {
                applicationCommand(id);
            }
            break;
        case res::kCmdAppExit:
            if (CanClose()) {
                UI().CloseMainWindow();
            }
            break;
        default:
            break;
    }
}

bool CQuorvexView::HasCommand(int id) const {
    switch (id) {
        case res::kCmdResetLogFile:
        case res::kCmdResetPassword:
        case res::kCmdOptions:
        case res::kCmdBornFrom:
        case res::kCmdInformation:
        case res::kCmdFind:
        case res::kCmdFindNext:
        case res::kCmdCheckSite:
        case res::kCmdImportBlocklist:
        case res::kCmdExportRestrictions:
        case res::kCmdAppAbout:
        case res::kCmdAppExit:
            return true;
        default:
            return false;
    }
}

bool CQuorvexView::CanClose() {
    // A quit posted by a signal or after a refused password ends the program as it is.
    if (UI().QuitRequested() || !restrictions.PendingChange()) {
        return true;
    }
    switch (UI().MessageBox(std::string(text::kSaveBeforeClosing), std::string(text::kCaptionInfo),
                            kMbYesNoCancel | kMbIconQuestion)) {
        case kIdYes:
            restrictions.OnSaveAndRefresh();
            // A save that did not happen (it failed, or was refused) keeps the window open.
            return !restrictions.PendingChange();
        case kIdNo:
            return true;
        default:
            return false;
    }
}

void CQuorvexView::OnDoubleClick(int id) {
    if (id == res::kRestrictionList) {
        restrictions.OnRestrictionDblClk();
    }
}

}  // namespace qv

#include "app/CQuorvexApp.h"

#include "app/CommandLine.h"
#include "res/Resource.h"
#include "res/StringTable.h"
#include "texts/Texts.h"
#include "ui/AboutDialog.h"

namespace qv {

bool CQuorvexApp::InitInstance() {
    // Before anything else, the disclaimer and the single-instance block included: a run
    // that could not save anyway says why and ends without touching a file.
    if (!platform.CanManageHostsFile()) {
        withoutRights = true;
        toolkit.MessageBox(NoRightsText(), std::string(), kMbOk | kMbIconStop);
        return false;
    }
    if (guard.FindRunningInstance()) {
        guard.ActivateRunningInstance();
        return false;
    }
    view = std::make_unique<CQuorvexView>(toolkit, platform);
    view->applicationCommand = [this](int id) { OnCommand(id); };
    toolkit.CreateMainWindow(*view, LoadString(kIdsAppTitle));
    // The block is taken before any file is touched, so two copies never share the settings
    // file, not even while the first one still shows its start-up dialogs.
    bool registered = guard.RegisterThisInstance();
    if (!registered && guard.FindRunningInstance()) {
        guard.ActivateRunningInstance();
        EndWithoutWindow();
        return false;
    }
    // A start that only looked for a running copy holds the block for a moment.
    if (!registered) {
        registered = guard.RegisterThisInstance();
    }
    if (!registered) {
        // Without the block a second copy could run on the same settings: none runs.
        std::string why;
        toolkit.MessageBox(platform.Files().CheckPrivateFolder(why)
                               ? std::string(text::kNoInstanceBlock)
                               : text::SettingsFolderRefused(why),
                           std::string(text::kCaptionError), kMbOk | kMbIconStop);
        EndWithoutWindow();
        return false;
    }
    if (!view->OnInitialUpdate()) {
        startRefused = true;
        EndWithoutWindow();
        return false;
    }
    view->RestoreWindowPlacement();
    toolkit.ShowMainWindow();
    return true;
}

void CQuorvexApp::EndWithoutWindow() {
    toolkit.DestroyMainWindow();
    view.reset();
}

void CQuorvexApp::OnCommand(int id) {
    if (id == res::kCmdAppAbout) {
        AboutDialog about(toolkit, platform.DesktopShell());
        about.DoModal();
    }
}

int CQuorvexApp::Run() {
    if (!InitInstance()) {
        if (withoutRights) {
            return kExitWithoutRights;
        }
        return startRefused ? kExitStartRefused : 0;
    }
    // A start that was ended before the window worked (a refused password) keeps no place.
    const bool endedAtStart = toolkit.QuitRequested();
    int code = toolkit.RunMessageLoop();
    toolkit.CloseMainWindow();
    if (!endedAtStart) {
        view->KeepWindowPlacement();
    }
    toolkit.DestroyMainWindow();
    view.reset();
    return code;
}

}  // namespace qv

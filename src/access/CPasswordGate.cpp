/*
 * Guards protected actions behind the stored password. It asks through the password dialogs,
 * checks and stores through store, reports through ui message boxes and records failures through
 * log. CheckPassword logs each failure at once. CheckStartupPassword keeps wrong entries with
 * their times in held; they reach the log only when WriteHeldEntries runs, which then empties the
 * list. An unlocked store never reaches Ask.
 */
#include "access/CPasswordGate.h"

#include "access/NewPasswordDialog.h"
#include "access/OptionsDialog.h"
#include "access/PasswordDialog.h"
#include "platform/Text.h"
#include "res/StringTable.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"

namespace qv {

void CPasswordGate::WriteFirstRunDefaults() {
    // A failure is only shown to the user; nothing is returned, so the caller cannot tell that it
    // happened.
    if (!store.WriteFirstRunDefaults()) {
        ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
    }
}

std::optional<MainSettings> CPasswordGate::ReadStartupSettings() {
    return store.ReadStartupSettings();
}

bool CPasswordGate::SetNewPassword(bool firstRun) {
    NewPasswordDialog dialog(ui);
    // The first-run text is requested only for a first run on a locked store; every call in this
    // file passes false.
    dialog.showFirstRunText = firstRun && !store.Unlocked();
    if (dialog.DoModal() == kIdOk) {
        switch (store.SetPassword(dialog.newPassword)) {
            case PasswordStore::Stored::Durable:
                return true;
            case PasswordStore::Stored::NotDurable:
                // Said as for the hosts file: the change was made, but may not survive a
                // crash.
                ui.MessageBox(std::string(text::kPasswordNotDurable),
                              std::string(text::kCaptionInfo), kMbOk | kMbIconExclamation);
                return true;
            case PasswordStore::Stored::NotStored:
                break;
        }
        ui.MessageBox(std::string(text::kPasswordNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
        // When storing fails, the result is true only if the store was already unlocked. A reset
        // from an open session keeps access; a first password that could not be stored refuses it.
        return store.Unlocked();
    }
    // On cancel, an unlocked store still passes; otherwise the password-disabled notice is shown
    // and false returned.
    if (store.Unlocked()) {
        return true;
    }
    ui.MessageBox(LoadString(kIdsPasswordDisabled), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconInformation);
    return false;
}

CPasswordGate::Attempt CPasswordGate::Ask(std::string& entry) {
    PasswordDialog dialog(ui);
    if (dialog.DoModal() != kIdOk) {
        return Attempt::Cancelled;
    }
    // Any result other than Wrong is accepted.
    if (store.CheckPassword(dialog.password) != PasswordStore::Check::Wrong) {
        return Attempt::Right;
    }
    // What was typed is often one slip away from the password: only its length is kept,
    // in the entry's quoted form.
    entry = text::WrongPasswordEntry(std::string(CountCharacters(dialog.password), '*'));
    ui.MessageBox(std::string(text::kPasswordNotCorrect), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconExclamation);
    return Attempt::Wrong;
}

bool CPasswordGate::CheckPassword() {
    if (store.Unlocked()) {
        return true;
    }
    if (!store.PasswordSet()) {
        return SetNewPassword(false);
    }
    std::string entry;
    switch (Ask(entry)) {
        case Attempt::Right:
            return true;
        case Attempt::Cancelled:
            log.WriteLogLine(text::kPasswordCancelledEntry);
            return false;
        case Attempt::Wrong:
            log.WriteLogLine(entry);
            return false;
    }
    // Reached only if Ask returns a value outside its three cases.
    return false;
}

bool CPasswordGate::CheckStartupPassword() {
    if (store.Unlocked()) {
        return true;
    }
    if (!store.PasswordSet()) {
        return SetNewPassword(false);
    }
    // Each wrong try adds one held entry, so a refusal after all tries holds kStartupPasswordTries
    // entries. A cancel stops early and logs nothing of itself.
    for (int tries = 0; tries < kStartupPasswordTries; ++tries) {
        std::string entry;
        switch (Ask(entry)) {
            case Attempt::Right:
                return true;
            case Attempt::Cancelled:
                return false;
            case Attempt::Wrong:
                // The time is taken at the failure, so the later log line keeps the time of the
                // attempt.
                held.push_back({log.Now(), std::move(entry)});
                break;
        }
    }
    return false;
}

void CPasswordGate::WriteHeldEntries() {
    for (const HeldEntry& entry : held) {
        log.WriteLogLineAt(entry.time, entry.text);
    }
    // Clearing the list keeps a second call from writing the same lines again.
    held.clear();
}

void CPasswordGate::OnResetPassword() {
    if (!store.Unlocked() && !CheckPassword()) {
        return;
    }
    SetNewPassword(false);
}

void CPasswordGate::OnOptions() {
    // The dialog is built before the check; if the check fails, it is dropped without being shown.
    OptionsDialog dialog(ui);
    if (!store.Unlocked() && !CheckPassword()) {
        return;
    }
    // Seeded with the stored setting, so pressing OK without a change writes the same value back.
    dialog.requirePassword = store.RequirePassword();
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    if (!store.SetRequirePassword(dialog.requirePassword)) {
        ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
        return;
    }
    // Success is reported with an empty caption, and only after the setting was stored.
    ui.MessageBox(std::string(text::kTakesEffectNextStart), std::string(), kMbOk);
}

}  // namespace qv

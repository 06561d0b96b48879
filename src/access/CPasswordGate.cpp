#include "access/CPasswordGate.h"

#include "access/NewPasswordDialog.h"
#include "access/OptionsDialog.h"
#include "access/PasswordDialog.h"
#include "access/PasswordHash.h"
#include "platform/Text.h"
#include "res/StringTable.h"
#include "settings/SettingsKeys.h"
#include "texts/Texts.h"

namespace qv {

using namespace settings;

void CPasswordGate::WriteFirstRunDefaults() {
    if (!settings.GetBool(kMainSection, kInstalledKey, 0)) {
        bool written = settings.WriteBool(kMainSection, kInstalledKey, 1) &&
                       settings.WriteBool(kMainSection, kReqPassKey, 0) &&
                       settings.WriteBool(kMainSection, kSetKey, 0);
        if (!written) {
            ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                          kMbOk | kMbIconStop);
        }
    }
}

std::optional<MainSettings> CPasswordGate::ReadStartupSettings() {
    return ReadMainSettings([this](const char* key) -> std::optional<std::string> {
        // "\n" cannot be a stored value: it stands for a missing key, or a failed read.
        std::string value = settings.GetString(kMainSection, key, "\n");
        if (value == "\n") {
            return std::nullopt;
        }
        return value;
    });
}

bool CPasswordGate::SetNewPassword(bool firstRun) {
    NewPasswordDialog dialog(ui);
    dialog.showFirstRunText = firstRun && !unlocked;
    if (dialog.DoModal() == kIdOk) {
        // Without a hash nothing is stored: a password is never written in plain text. The
        // hash goes first; "Set" is written only when it does not already say so, so that a
        // failure never leaves a new password in place while saying it was not stored.
        auto stored = HashPassword(hashing, dialog.newPassword);
        bool written = stored && settings.WriteString(kMainSection, kPasswordKey, stored->c_str());
        bool durable = written && settings.LastWriteDurable();
        if (written && !settings.GetBool(kMainSection, kSetKey, 0)) {
            written = settings.WriteBool(kMainSection, kSetKey, 1);
            durable = durable && settings.LastWriteDurable();
        }
        if (written) {
            unlocked = true;
            // Said as for the hosts file: the change was made, but may not survive a crash.
            if (!durable) {
                ui.MessageBox(std::string(text::kPasswordNotDurable),
                              std::string(text::kCaptionInfo), kMbOk | kMbIconExclamation);
            }
            return true;
        }
        ui.MessageBox(std::string(text::kPasswordNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
        return unlocked;
    }
    if (unlocked) {
        return true;
    }
    ui.MessageBox(LoadString(kIdsPasswordDisabled), std::string(text::kCaptionInfo),
                  kMbOk | kMbIconInformation);
    return false;
}

bool CPasswordGate::CheckPassword() {
    if (unlocked) {
        return true;
    }
    if (!passwordSet) {
        return SetNewPassword(false);
    }
    PasswordDialog dialog(ui);
    if (dialog.DoModal() != kIdOk) {
        log.WriteLogLine(text::kPasswordCancelledEntry);
        return false;
    }
    // A password is set, so a missing or empty stored value is a damaged settings file, not
    // an empty password: nothing matches it.
    std::string stored = settings.GetString(kMainSection, kPasswordKey, "");
    PasswordMatch match =
        stored.empty() ? PasswordMatch::Wrong : VerifyPassword(hashing, stored, dialog.password);
    if (match == PasswordMatch::Wrong) {
        // What was typed is often one slip away from the password: only its length is kept,
        // in the entry's quoted form.
        log.WriteLogLine(
            text::WrongPasswordEntry(std::string(CountCharacters(dialog.password), '*')));
        return false;
    }
    if (match == PasswordMatch::RightButPlain) {
        // An older version stored it in plain text: keep only its hash from now on.
        if (auto hashed = HashPassword(hashing, dialog.password)) {
            settings.WriteString(kMainSection, kPasswordKey, hashed->c_str());
        }
    }
    unlocked = true;
    return true;
}

void CPasswordGate::OnResetPassword() {
    if (!unlocked && !CheckPassword()) {
        return;
    }
    SetNewPassword(false);
}

void CPasswordGate::OnOptions() {
    OptionsDialog dialog(ui);
    if (!unlocked && !CheckPassword()) {
        return;
    }
    dialog.requirePassword = settings.GetBool(kMainSection, kReqPassKey, 0);
    if (dialog.DoModal() != kIdOk) {
        return;
    }
    if (!settings.WriteBool(kMainSection, kReqPassKey, dialog.requirePassword)) {
        ui.MessageBox(std::string(text::kSettingsNotStored), std::string(text::kCaptionError),
                      kMbOk | kMbIconStop);
        return;
    }
    ui.MessageBox(std::string(text::kTakesEffectNextStart), std::string(), kMbOk);
}

}  // namespace qv

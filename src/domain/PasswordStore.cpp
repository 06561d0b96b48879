#include "domain/PasswordStore.h"

#include "settings/SettingsKeys.h"

namespace qv {

using namespace settings;

void PasswordStore::StartRun() {
    unlocked = false;
    passwordSet = false;
}

bool PasswordStore::WriteFirstRunDefaults() {
    if (settings.GetBool(kMainSection, kInstalledKey, 0)) {
        return true;
    }
    return settings.WriteBool(kMainSection, kInstalledKey, 1) &&
           settings.WriteBool(kMainSection, kReqPassKey, 0) &&
           settings.WriteBool(kMainSection, kSetKey, 0);
}

std::optional<MainSettings> PasswordStore::ReadStartupSettings() {
    return ReadMainSettings([this](const char* key) -> std::optional<std::string> {
        // "\n" cannot be a stored value: it stands for a missing key, or a failed read.
        std::string value = settings.GetString(kMainSection, key, "\n");
        if (value == "\n") {
            return std::nullopt;
        }
        return value;
    });
}

PasswordStore::Stored PasswordStore::SetPassword(const std::string& password) {
    // Without a hash nothing is stored: a password is never written in plain text.
    auto stored = HashPassword(hashing, password);
    bool written = stored && settings.WriteString(kMainSection, kPasswordKey, stored->c_str());
    bool durable = written && settings.LastWriteDurable();
    if (written && !settings.GetBool(kMainSection, kSetKey, 0)) {
        written = settings.WriteBool(kMainSection, kSetKey, 1);
        durable = durable && settings.LastWriteDurable();
    }
    if (!written) {
        return Stored::NotStored;
    }
    unlocked = true;
    return durable ? Stored::Durable : Stored::NotDurable;
}

PasswordStore::Check PasswordStore::CheckPassword(const std::string& typed) {
    // A password is set, so a missing or empty stored value is a damaged settings file, not
    // an empty password: nothing matches it.
    std::string stored = settings.GetString(kMainSection, kPasswordKey, "");
    PasswordMatch match =
        stored.empty() ? PasswordMatch::Wrong : VerifyPassword(hashing, stored, typed);
    if (match == PasswordMatch::Wrong) {
        return Check::Wrong;
    }
    if (match == PasswordMatch::RightButPlain) {
        // An older version stored it in plain text: keep only its hash from now on.
        if (auto hashed = HashPassword(hashing, typed)) {
            settings.WriteString(kMainSection, kPasswordKey, hashed->c_str());
        }
    }
    unlocked = true;
    return Check::Right;
}

bool PasswordStore::RequirePassword() {
    return settings.GetBool(kMainSection, kReqPassKey, 0);
}

bool PasswordStore::SetRequirePassword(bool required) {
    return settings.WriteBool(kMainSection, kReqPassKey, required);
}

}  // namespace qv

#pragma once

#include <optional>
#include <string>

#include "domain/PasswordHash.h"
#include "platform/PasswordHashing.h"
#include "settings/CProfileFile.h"
#include "settings/MainSettings.h"

namespace qv {

// The password and the start-up keys of the settings file, and whether this run has been
// unlocked: the password was given or set. Stores only a salted hash. Shows nothing and asks
// for nothing: the caller brings what the user typed.
class PasswordStore {
public:
    PasswordStore(CProfileFile& settings, PasswordHashing& hashing)
        : settings(settings), hashing(hashing) {}

    // A new run: locked, and no password known to be set until the start-up keys say so.
    void StartRun();
    // What the start-up keys said of "Set", kept for the run.
    void SetPasswordSet(bool set) { passwordSet = set; }
    bool PasswordSet() const { return passwordSet; }
    bool Unlocked() const { return unlocked; }
    // The user proved who they are some other way (a test, a screenshot).
    void Unlock() { unlocked = true; }
    // The next protected step asks for the password again.
    void Lock() { unlocked = false; }

    // The first run's keys ("Installed", "ReqPass", "Set"), written once; false when a write
    // failed.
    bool WriteFirstRunDefaults();
    // What every installed program's settings hold, read once; none when the file lacks it or
    // a read failed: a damaged or cut file must not pass for a first run.
    std::optional<MainSettings> ReadStartupSettings();

    enum class Stored { Durable, NotDurable, NotStored };
    // Stores the hash of `password` and marks the password set; the hash goes first, and
    // "Set" is written only when it does not already say so, so that a failure never leaves a
    // new password in place while saying it was not stored. Unlocks the run when stored.
    Stored SetPassword(const std::string& password);

    enum class Check { Right, Wrong };
    // Compares `typed` with the stored password; Right unlocks the run. A password stored in
    // plain text by an older version is replaced by its hash on the way.
    Check CheckPassword(const std::string& typed);

    bool RequirePassword();
    // False when the write failed.
    bool SetRequirePassword(bool required);

private:
    CProfileFile& settings;
    PasswordHashing& hashing;
    bool passwordSet = false;  // "Set" as read at start-up
    bool unlocked = false;     // the password was given or set in this run
};

}  // namespace qv

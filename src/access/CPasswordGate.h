#pragma once

#include <string>
#include <vector>

#include "domain/PasswordStore.h"
#include "framework/Toolkit.h"
#include "platform/PasswordHashing.h"
#include "protect/CActivityLog.h"
#include "protect/CommandHooks.h"
#include "settings/CProfileFile.h"
#include "settings/MainSettings.h"

namespace qv {

// How many times the start-up prompt asks before the program ends.
inline constexpr int kStartupPasswordTries = 3;

// The password in front of the risky commands: set on the first run, asked for at most once
// per run, optionally at every start. Stored only as a salted hash.
class CPasswordGate : public CommandGate {
public:
    CPasswordGate(Toolkit& ui, CProfileFile& settings, CActivityLog& log, PasswordHashing& hashing)
        : ui(ui), log(log), store(settings, hashing) {}

    void WriteFirstRunDefaults();
    // What every installed program's settings hold, read once; none when the file lacks it
    // or a read failed: a damaged or cut file must not pass for a first run.
    std::optional<MainSettings> ReadStartupSettings();
    bool SetNewPassword(bool firstRun);
    // The gate of a protected command: one prompt; a wrong password is said and logged.
    bool CheckPassword();
    // The prompt at start-up, before the log is open: up to kStartupPasswordTries prompts,
    // each wrong password said; Cancel ends the asking. The wrong passwords wait, with their
    // times, for WriteHeldEntries.
    bool CheckStartupPassword();
    // Writes what the start-up prompt held back, once the log is open (dropped when it is
    // not).
    void WriteHeldEntries();
    void OnResetPassword();
    void OnOptions();

    // The gate of a protected command: at once when unlocked, else the password check.
    bool Allow() override { return store.Unlocked() || CheckPassword(); }

    // A new run: locked until the password is given or set; "Set" as read at start-up.
    void StartRun() { store.StartRun(); }
    void SetPasswordSet(bool set) { store.SetPasswordSet(set); }
    bool PasswordSet() const { return store.PasswordSet(); }
    bool Unlocked() const { return store.Unlocked(); }
    // Unlocks the run without asking: for screenshots and tests that check other things.
    void Unlock() { store.Unlock(); }
    // Locks the run again: the next protected command asks for the password.
    void Lock() { store.Lock(); }

private:
    enum class Attempt { Right, Wrong, Cancelled };
    // Shows the prompt once and checks what was typed; a wrong password is said, and
    // `entry` is then its log entry.
    Attempt Ask(std::string& entry);

    struct HeldEntry {
        LocalTime time;
        std::string text;
    };

    Toolkit& ui;
    CActivityLog& log;
    PasswordStore store;
    std::vector<HeldEntry> held;
};

}  // namespace qv

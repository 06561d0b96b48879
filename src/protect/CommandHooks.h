#pragma once

namespace qv {

// The password gate in front of a protected command: true lets the command go on.
class CommandGate {
public:
    virtual ~CommandGate() = default;
    virtual bool Allow() = 0;
};

// What the restriction commands need to know of the log view mode.
class LogViewState {
public:
    virtual ~LogViewState() = default;
    virtual bool ViewingLog() const = 0;
    // Button 1003's command while the log is shown.
    virtual void SaveDecryptedLog() = 0;
};

// What the log view needs of the restriction list whose place it takes in the window.
class ShownRestrictions {
public:
    virtual ~ShownRestrictions() = default;
    virtual bool PendingChange() const = 0;
    // Saves the pending change as the Save command does; the change stays pending when the
    // save failed.
    virtual void SaveChange() = 0;
    virtual void DropPendingChange() = 0;
    // The log takes the list's place: the hosts file is let go.
    virtual void Hide() = 0;
    // The list comes back: the hosts file is opened and loaded again.
    virtual void ShowAgain() = 0;
};

}  // namespace qv

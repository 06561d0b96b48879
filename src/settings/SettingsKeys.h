#pragma once

namespace qv::settings {

// The settings file while the program runs, and its scrambled form between runs.
inline constexpr const char* kPlainPath = "C:\\Windows\\System32\\Quorvex.ini";
inline constexpr const char* kScrambledPath = "C:\\Windows\\System32\\Quorvex.cpt";

// Section "Main": the program's own keys.
inline constexpr const char* kMainSection = "Main";
inline constexpr const char* kInstalledKey = "Installed";  // boolean: first-run defaults written
inline constexpr const char* kReqPassKey = "ReqPass";      // boolean: ask for the password at start
inline constexpr const char* kSetKey = "Set";              // boolean: a password is stored
inline constexpr const char* kPasswordKey = "Password";    // text: the stored password
// boolean: Add also blocks the "www." and "m." forms of a site (ticked when missing)
inline constexpr const char* kWholeSiteKey = "WholeSite";

// Section "Main Window": where the main window was when the program last ended (a name with a
// blank, which no restriction's section can have). Pixels; Left and Top may be negative on a
// screen left of or above the primary one.
inline constexpr const char* kWindowSection = "Main Window";
inline constexpr const char* kLeftKey = "Left";
inline constexpr const char* kTopKey = "Top";
inline constexpr const char* kWidthKey = "Width";
inline constexpr const char* kHeightKey = "Height";
inline constexpr const char* kMaximizedKey = "Maximized";  // boolean

// Per-restriction sections, named after the restriction's URL.
inline constexpr const char* kDescKey = "Desc";       // description, CR LF stored as "~~"
inline constexpr const char* kHiddenKey = "Hidden";   // boolean: leave out of the list
inline constexpr const char* kMissingDesc = "Error";  // shown when a section has no description

}  // namespace qv::settings

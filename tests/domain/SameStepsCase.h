#pragma once

// One run of restriction steps that the domain alone (quorvex_domain_tests, no framework)
// and the headless window (quorvex_tests, tests/hosts/SameStepsTest.cpp) both carry out on
// the same hosts file: each checks the saved hosts file and the kept original against the
// bytes here, so the two save the same file byte for byte.

#include <string>
#include <vector>

namespace qv::test::same_steps {

// Not in normal form (its first line is a comment): the load normalises it first.
inline const std::string kHostsBefore =
    "# made by hand\n127.0.0.1   localhost\n\n0.0.0.0\tads.example\n0.0.0.0 Hidden.Example\n"
    "0.0.0.0 tracker.example\n";
// The settings section that hides an entry, and the entry's name in lower case.
inline const std::string kHiddenSettings = "[Hidden.Example]\nHidden=1\n";
inline const std::string kHiddenName = "hidden.example";

// The list after the load, in lower case, without the hidden line.
inline const std::vector<std::string> kListAfterLoad = {
    "127.0.0.1 localhost", "0.0.0.0 ads.example", "0.0.0.0 tracker.example"};

// Added with the address "0.0.0.0", in this order; the second names a listed entry again.
inline const std::vector<std::string> kAdded = {"New.Example", "ADS.example"};
// Removed after the additions: the line of this entry.
inline const std::string kRemoved = "0.0.0.0 tracker.example";

// The hosts file after the save, "\n" standing for the platform's line end: the list, then
// the hidden line as it was read.
inline const std::string kHostsAfter =
    "127.0.0.1 localhost\n0.0.0.0 ads.example\n0.0.0.0 new.example\n0.0.0.0 Hidden.Example\n";

// The activity log and the settings, scrambled at the end of the run.
inline const std::string kLogPathPrefix = "C:\\Windows\\System32\\Quorvex";
inline const std::string kScrambledLogPath = "C:\\Windows\\System32\\Quorvexlog.cpt";
inline const std::string kScrambledSettingsPath = "C:\\Windows\\System32\\Quorvex.cpt";

// The entries the steps write to the log, in order: the start banner (at the window's fixed
// test time), the normalisation, the addition, the removal, the save.
inline const std::vector<std::string> kLogEntries = {
    "\n-== Program Started on 3/7/2003 - 9:5 ==-\n",
    "Host file normalised; the original is kept as hosts.before-quorvex\n",
    "User added \"New.Example\" to restrictions\n",
    "User removed \"0.0.0.0 tracker.example\" from restrictions\n",
    "User refreshed files\n",
};

// The log after the steps, "\n" standing for the platform's line end: its header, then the
// entries.
inline std::string LogAfter() {
    std::string log = "Quorvex Log Created\n\n";
    for (const std::string& entry : kLogEntries) {
        log += entry;
    }
    return log;
}

}  // namespace qv::test::same_steps

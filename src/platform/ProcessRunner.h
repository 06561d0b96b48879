#pragma once

#include <memory>
#include <string>
#include <vector>

namespace qv {

// How a program run by a ProcessRunner ended.
struct ProcessOutcome {
    // 0 when the program started; else the system's error number of the start that failed.
    int startError = 0;
    // It ran past its time limit and was killed.
    bool timedOut = false;
    // It ended by itself with an exit status (not killed by a signal).
    bool exited = false;
    int exitStatus = 0;

    bool Succeeded() const { return startError == 0 && !timedOut && exited && exitStatus == 0; }
};

// Runs helper programs of the system: an absolute path with its arguments, never through a
// shell, with nothing of ours inherited but empty standard streams, and within a time limit
// after which the program is killed.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    // Waits until `path` ends or `limitMilliseconds` pass; a program still running then is
    // killed and reaped before this returns.
    virtual ProcessOutcome Run(const std::string& path, const std::vector<std::string>& arguments,
                               int limitMilliseconds) = 0;
};

#ifndef _WIN32
// This build's runner (fork and exec).
std::unique_ptr<ProcessRunner> CreateProcessRunner();
#endif

}  // namespace qv

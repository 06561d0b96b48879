#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// What clearing one of the system's name caches came to.
struct NameCacheClearing {
    enum class Result {
        Cleared,
        NotStarted,  // its clearing command could not be run: `code` is the system's error
        Failed,      // the command or call said it failed: `code` is its exit status or error
        TimedOut,    // the command did not end within its time limit and was killed
    };
    std::string cache;  // the cache's own name: "systemd-resolved", "nscd", "DNS Client"
    Result result = Result::Cleared;
    int code = 0;
};

// The system's caches of resolved names. A saved hosts file takes effect for new connections
// only once they forget what they resolved before it.
class NameCaches {
public:
    virtual ~NameCaches() = default;
    // Clears every cache that is running now; one entry for each cache tried, none for a
    // cache that is not running here.
    virtual std::vector<NameCacheClearing> ClearAll() = 0;
};

// Windows' own name service slows down with a hosts file of more lines than this; a save
// that writes one says so once per run there.
inline constexpr size_t kLargeHostsFileLines = 50000;
#ifdef _WIN32
inline constexpr bool kNameServiceSlowWithLargeHostsFiles = true;
#else
inline constexpr bool kNameServiceSlowWithLargeHostsFiles = false;
#endif

// The time each clearing command of the system may take before it is killed.
inline constexpr int kNameCacheLimitMilliseconds = 2000;

#ifndef _WIN32
class ProcessRunner;

// One cache and how to clear it: whether it runs is seen by a connect to its socket.
struct PosixNameCache {
    std::string name;
    std::string socketPath;
    std::string program;  // absolute
    std::vector<std::string> arguments;
};

// The caches of a Linux system: systemd-resolved, then nscd.
std::vector<PosixNameCache> StandardPosixNameCaches();

// The caches of `caches` that are running, cleared with `runner`.
std::unique_ptr<NameCaches> CreatePosixNameCaches(ProcessRunner& runner,
                                                  std::vector<PosixNameCache> caches);

// Whether something accepts connections on the Unix socket at `path`.
bool SocketListening(const std::string& path);
#endif

// This build's caches of the machine; `machine` false (a sandbox root, whose hosts file no
// resolver reads): none.
std::unique_ptr<NameCaches> CreateNameCaches(bool machine);

}  // namespace qv

/*
 * Clears the host-name caches of local resolver daemons by running each daemon's own command, but
 * only for a daemon whose control socket takes a connection at that moment. PosixNameCaches walks
 * its list in order, probes each socket with SocketListening, runs the program through the shared
 * ProcessRunner within kNameCacheLimitMilliseconds, and turns the process outcome into one
 * NameCacheClearing per cache it tried. MachineNameCaches owns its runner and builds the standard
 * list, NoNameCaches reports nothing, and CreateNameCaches picks between them.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/NameCaches.h"
#include "platform/ProcessRunner.h"

namespace qv {

bool SocketListening(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating null, so an empty path or one of sizeof
    // sun_path bytes or more cannot be named and counts as no listener.
    if (path.empty() || path.size() >= sizeof address.sun_path) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Never blocks: a daemon that is slow to accept must not hold up the save.
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return false;
    }
    // A socket file stays behind when its daemon stops; only a listener takes a connection.
    // A full queue of connections not yet taken (EAGAIN) still means someone listens.
    int connected;
    while ((connected =
                ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address)) != 0 &&
           errno == EINTR) {
    }
    // EINPROGRESS, like EAGAIN, is read as a listener; any other error, such as a refused
    // connection on a stale socket file, is read as none.
    bool listening = connected == 0 || errno == EAGAIN || errno == EINPROGRESS;
    ::close(fd);
    return listening;
}

std::vector<PosixNameCache> StandardPosixNameCaches() {
    return {
        {"systemd-resolved",
         "/run/systemd/resolve/io.systemd.Resolve",
         "/usr/bin/resolvectl",
         {"flush-caches"}},
        {"nscd", "/var/run/nscd/socket", "/usr/sbin/nscd", {"--invalidate=hosts"}},
    };
}

namespace {

class PosixNameCaches : public NameCaches {
public:
    PosixNameCaches(ProcessRunner& runner, std::vector<PosixNameCache> caches)
        : runner(runner), caches(std::move(caches)) {}

    std::vector<NameCacheClearing> ClearAll() override {
        std::vector<NameCacheClearing> done;
        for (const PosixNameCache& cache : caches) {
            // A cache whose daemon is not listening gets no entry at all, so an empty result means
            // nothing was running, not that clearing failed.
            if (!SocketListening(cache.socketPath)) {
                continue;
            }
            ProcessOutcome outcome =
                runner.Run(cache.program, cache.arguments, kNameCacheLimitMilliseconds);
            NameCacheClearing clearing;
            clearing.cache = cache.name;
            // When none of the three branches matches, result and code keep the values
            // NameCacheClearing starts with.
            if (outcome.startError != 0) {
                clearing.result = NameCacheClearing::Result::NotStarted;
                clearing.code = outcome.startError;
            } else if (outcome.timedOut) {
                clearing.result = NameCacheClearing::Result::TimedOut;
            } else if (!outcome.Succeeded()) {
                clearing.result = NameCacheClearing::Result::Failed;
                // A program that did not exit normally, such as one ended by a signal, has no exit
                // status and reports -1.
                clearing.code = outcome.exited ? outcome.exitStatus : -1;
            }
            done.push_back(std::move(clearing));
        }
        return done;
    }

private:
    ProcessRunner& runner;
    std::vector<PosixNameCache> caches;
};

// The machine's caches with a runner of their own.
class MachineNameCaches : public NameCaches {
public:
    // runner is declared before caches, so it is built first and the reference caches keeps is
    // valid; the reverse order on destruction removes caches before runner.
    MachineNameCaches()
        : runner(CreateProcessRunner()), caches(*runner, StandardPosixNameCaches()) {}
    std::vector<NameCacheClearing> ClearAll() override { return caches.ClearAll(); }

private:
    std::unique_ptr<ProcessRunner> runner;
    PosixNameCaches caches;
};

class NoNameCaches : public NameCaches {
public:
    std::vector<NameCacheClearing> ClearAll() override { return {}; }
};

}  // namespace

std::unique_ptr<NameCaches> CreatePosixNameCaches(ProcessRunner& runner,
                                                  std::vector<PosixNameCache> caches) {
    return std::make_unique<PosixNameCaches>(runner, std::move(caches));
}

std::unique_ptr<NameCaches> CreateNameCaches(bool machine) {
    if (!machine) {
        return std::make_unique<NoNameCaches>();
    }
    return std::make_unique<MachineNameCaches>();
}

}  // namespace qv

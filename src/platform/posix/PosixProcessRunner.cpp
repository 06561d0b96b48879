/*
 * Runs a program given by absolute path in a forked child with standard input, output and error on
 * /dev/null, no inherited descriptors beyond the report pipe, an empty signal mask and a fixed
 * PATH and LC_ALL environment, then waits for it up to a time limit. A close-on-exec pipe tells
 * the parent whether exec succeeded: end of file means the program started, while a whole int of
 * errno means it did not, and that child is reaped. Otherwise the parent polls waitpid every few
 * milliseconds until the child ends or the deadline passes, when it kills and reaps it.
 */
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "platform/ProcessRunner.h"

namespace qv {
namespace {

// Closes every descriptor from 3 up but `keep`: the program gets none of ours.
void CloseInherited(int keep, int limit) {
#ifdef SYS_close_range
    // close_range takes inclusive bounds, so the two calls close 3 through keep-1 and keep+1
    // upward; if the call is missing or fails, the loop closes up to limit one by one.
    if (::syscall(SYS_close_range, 3U, static_cast<unsigned>(keep - 1), 0U) == 0 &&
        ::syscall(SYS_close_range, static_cast<unsigned>(keep + 1), ~0U, 0U) == 0) {
        return;
    }
#endif
    for (int fd = 3; fd < limit; ++fd) {
        if (fd != keep) {
            ::close(fd);
        }
    }
}

// In the child: only calls that are safe after a fork.
[[noreturn]] void StartProgram(const char* path, char* const* argv, int reportFd, int limit) {
    // If /dev/null cannot be opened, the errno still reaches the parent through the pipe, which
    // stays open in the child.
    int null = ::open("/dev/null", O_RDWR);
    if (null < 0) {
        int error = errno;
        (void)!::write(reportFd, &error, sizeof error);
        _exit(127);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        // null may itself be 0, 1 or 2 when one of those was closed, and is then kept; a null
        // above 2 is closed with the other inherited descriptors.
        if (null != fd) {
            ::dup2(null, fd);
        }
    }
    CloseInherited(reportFd, limit);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    signal(SIGPIPE, SIG_DFL);
    char* const environment[] = {const_cast<char*>("PATH=/usr/sbin:/usr/bin:/sbin:/bin"),
                                 const_cast<char*>("LC_ALL=C"), nullptr};
    ::execve(path, argv, environment);
    int error = errno;
    (void)!::write(reportFd, &error, sizeof error);
    _exit(127);
}

class PosixProcessRunner : public ProcessRunner {
public:
    ProcessOutcome Run(const std::string& path, const std::vector<std::string>& arguments,
                       int limitMilliseconds) override {
        ProcessOutcome outcome;
        if (path.empty() || path.front() != '/') {
            outcome.startError = ENOENT;  // only whole paths: nothing is looked up
            return outcome;
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        rlimit files{};
        // The descriptor limit bounds the fallback close loop; an unlimited or larger soft limit
        // is capped at 65536.
        int limit = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY &&
                            files.rlim_cur < 65536
                        ? static_cast<int>(files.rlim_cur)
                        : 65536;

        // Closed by a successful exec; a failed one writes its errno first.
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) {
            outcome.startError = errno;
            return outcome;
        }
        // The deadline is taken before fork, so the time to start the program counts against the
        // limit.
        auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMilliseconds);
        pid_t child = ::fork();
        if (child < 0) {
            outcome.startError = errno;
            ::close(report[0]);
            ::close(report[1]);
            return outcome;
        }
        if (child == 0) {
            ::close(report[0]);
            StartProgram(path.c_str(), argv.data(), report[1], limit);
        }
        ::close(report[1]);
        int error = 0;
        ssize_t got;
        while ((got = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        ::close(report[0]);
        // End of file means exec succeeded and closed the pipe; only a whole int is read as a
        // start error.
        if (got == static_cast<ssize_t>(sizeof error)) {
            outcome.startError = error;
            Reap(child);
            return outcome;
        }

        int status = 0;
        while (true) {
            pid_t ended = ::waitpid(child, &status, WNOHANG);
            if (ended == child) {
                break;
            }
            if (ended < 0 && errno != EINTR) {
                outcome.startError = errno;  // cannot be waited for: nothing known of it
                return outcome;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            // At the deadline the child gets SIGKILL, which cannot be caught, and is reaped so no
            // zombie is left.
            if (left <= 0) {
                ::kill(child, SIGKILL);
                Reap(child);
                outcome.timedOut = true;
                return outcome;
            }
            // The program usually ends within a few milliseconds: look again soon.
            ::poll(nullptr, 0, static_cast<int>(left < 5 ? left : 5));
        }
        // A child ended by a signal leaves exited false and exitStatus untouched.
        if (WIFEXITED(status)) {
            outcome.exited = true;
            outcome.exitStatus = WEXITSTATUS(status);
        }
        return outcome;
    }

private:
    // Blocks until the child is collected, retrying on EINTR; it is called only once the child has
    // ended or been killed.
    static void Reap(pid_t child) {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
};

}  // namespace

std::unique_ptr<ProcessRunner> CreateProcessRunner() {
    return std::make_unique<PosixProcessRunner>();
}

}  // namespace qv

/*
 * Builds the fault-injecting file system on top of a real one. Open wraps a real file in
 * FaultyFile only when its path is listed for failing writes, failing reads or a single failed
 * write, and the other operations fail or pass through according to the public switches. Each
 * failure made here first sets the system's last error to systemError, so the code under test sees
 * the same error state as after a real failed call. The error numbers and ReasonLine are chosen at
 * compile time for Windows or POSIX.
 */
#include "support/FaultyFileSystem.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#endif

namespace qv::test {

#ifdef _WIN32
const int kDiskFull = ERROR_DISK_FULL;
const int kNoSuchFile = ERROR_FILE_NOT_FOUND;
const int kIsAFolder = ERROR_ACCESS_DENIED;

void SetSystemError(int code) {
    SetLastError(static_cast<DWORD>(code));
}

// Asks the system for its message text for the code; length is what FormatMessageA reports, and on
// failure the buffer stays zeroed and the text comes out empty.
std::string ReasonLine(int code) {
    char buffer[512] = {};
    DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                       static_cast<DWORD>(code), 0, buffer, sizeof(buffer), nullptr);
    std::string text(buffer, length);
    // Shown without the line end and the full stop the system's text ends with.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}
#else
const int kDiskFull = ENOSPC;
const int kNoSuchFile = ENOENT;
const int kIsAFolder = EISDIR;

void SetSystemError(int code) {
    errno = code;
}

std::string ReasonLine(int code) {
    return std::strerror(code);
}
#endif

namespace {

// A file that passes calls to the real one and fails reads or writes by the limits handed over
// from Open.
class FaultyFile : public File {
public:
    FaultyFile(std::unique_ptr<File> real, long long writeBudget, bool failReads,
               int* writesUntilFailure, int systemError)
        : real(std::move(real)),
          writeBudget(writeBudget),
          failReads(failReads),
          writesUntilFailure(writesUntilFailure),
          systemError(systemError) {}

    long long Read(char* buffer, size_t size) override {
        // The first read always works; with failReads set, each read after it returns -1.
        if (failReads && readOnce) {
            SetSystemError(systemError);
            return -1;
        }
        readOnce = true;
        return real->Read(buffer, size);
    }

    bool Write(const char* data, size_t size) override {
        // The counter lives in the file system's failOneWrite map and is shared by every open of
        // the path. With n = 2, the first write takes it to 1 and works; the second takes it to 0
        // and fails; once at 0 the test no longer fires. This check runs before the byte budget.
        if (writesUntilFailure != nullptr && *writesUntilFailure > 0 &&
            --*writesUntilFailure == 0) {
            SetSystemError(systemError);
            return false;
        }
        if (writeBudget < 0) {
            return real->Write(data, size);
        }
        // With a budget of 10, writes of 6 and then 6 bytes: the first leaves 4, the second lands
        // 4 bytes and fails, leaving the budget at 0, so any later write that is not empty fails
        // with nothing written.
        if (static_cast<long long>(size) > writeBudget) {
            // Part of the data lands, as on a disk that fills up mid-write.
            real->Write(data, static_cast<size_t>(writeBudget));
            writeBudget = 0;
            SetSystemError(systemError);
            return false;
        }
        writeBudget -= static_cast<long long>(size);
        return real->Write(data, size);
    }

    bool Rewind() override { return real->Rewind(); }
    bool Sync() override { return real->Sync(); }

private:
    std::unique_ptr<File> real;
    long long writeBudget;  // -1: unlimited
    bool failReads;
    int* writesUntilFailure;
    int systemError;
    bool readOnce = false;
};

}  // namespace

std::unique_ptr<File> FaultyFileSystem::Open(const std::string& path, const OpenOptions& options) {
    // A listed path, or one onOpen rejects, fails without touching the real file system. A failed
    // real open returns null and keeps the real call's own error.
    if (failOpen.count(path) != 0 || (onOpen && !onOpen(path))) {
        SetSystemError(systemError);
        return nullptr;
    }
    auto file = real.Open(path, options);
    if (!file) {
        return nullptr;
    }
    bool limited = failWritesTo.count(path) != 0;
    bool badReads = failReads.count(path) != 0;
    auto once = failOneWrite.find(path);
    // A path with no fault set gets the real file, unwrapped.
    if (!limited && !badReads && once == failOneWrite.end()) {
        return file;
    }
    return std::make_unique<FaultyFile>(std::move(file), limited ? writeBudget : -1, badReads,
                                        once != failOneWrite.end() ? &once->second : nullptr,
                                        systemError);
}

FileSystem::Lookup FaultyFileSystem::Identify(const std::string& path, FileIdentity& identity) {
    if (failIdentify.count(path) != 0) {
        SetSystemError(systemError);
        return Lookup::Failed;
    }
    // Reports a regular file with an otherwise default identity, and never asks the real file
    // system.
    if (seemsTaken && seemsTaken(path)) {
        identity = FileIdentity{};
        identity.regular = true;
        return Lookup::Found;
    }
    return real.Identify(path, identity);
}

bool FaultyFileSystem::Remove(const std::string& path) {
    if (failRemove) {
        SetSystemError(systemError);
        return false;
    }
    return real.Remove(path);
}

bool FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
    return real.Rename(from, to);
}

FileSystem::Replace FaultyFileSystem::ReplaceAtomically(const std::string& replacement,
                                                        const std::string& target) {
    // Every call is counted, including the ones made to fail.
    ++replaceCalls;
    if (failReplace) {
        SetSystemError(systemError);
        return Replace::Failed;
    }
    Replace result = real.ReplaceAtomically(replacement, target);
    // Only a completed replace is turned into NotDurable; any other result passes through
    // unchanged.
    return (replaceNotDurable && result == Replace::Done) ? Replace::NotDurable : result;
}

bool FaultyFileSystem::CommitNew(const std::string& replacement, const std::string& target) {
    if (failCommitTo.count(target) != 0) {
        // The replacement is deleted before the failure is reported, and the target is left as it
        // was.
        real.Remove(replacement);
        SetSystemError(systemError);
        return false;
    }
    return real.CommitNew(replacement, target);
}

}  // namespace qv::test

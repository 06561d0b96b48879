#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/File.h"

namespace qv::test {

// System error numbers, as errno on POSIX and GetLastError on Windows.
extern const int kDiskFull;    // ENOSPC, ERROR_DISK_FULL
extern const int kNoSuchFile;  // ENOENT, ERROR_FILE_NOT_FOUND
extern const int kIsAFolder;   // EISDIR; ERROR_ACCESS_DENIED, as Windows opens no folder as a file
// Sets the system's last error (errno, SetLastError) to `code`.
void SetSystemError(int code);
// The line a message about a failed file step shows for `code`: the system's own text for it,
// without a line end or full stop at its end.
std::string ReasonLine(int code);

// Wraps a real file system and makes chosen operations fail, the way a full disk, a lost
// device or a busy file would. Every failure it makes leaves the system's last error at
// `systemError`, as a real failed call would.
class FaultyFileSystem : public FileSystem {
public:
    explicit FaultyFileSystem(FileSystem& real) : real(real) {}

    std::unique_ptr<File> Open(const std::string& path, const OpenOptions& options) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    Replace ReplaceAtomically(const std::string& replacement, const std::string& target) override;
    bool CommitNew(const std::string& replacement, const std::string& target) override;
    bool Exists(const std::string& path) override { return real.Exists(path); }
    Lookup Identify(const std::string& path, FileIdentity& identity) override;
    bool CheckPrivateFolder(std::string& why) override { return real.CheckPrivateFolder(why); }
    std::string MapPath(const std::string& path) override { return real.MapPath(path); }

    std::set<std::string> failOpen;      // system paths whose opens fail
    std::set<std::string> failIdentify;  // system paths the file system cannot tell about
    // When set, the paths for which it says true hold a file, whatever is there.
    std::function<bool(const std::string&)> seemsTaken;
    std::function<bool(const std::string&)> onOpen;  // when set, false fails the open
    std::set<std::string> failWritesTo;  // system paths whose files accept this many bytes...
    long long writeBudget = 0;           // ...and then fail every write (a full disk)
    std::set<std::string> failReads;     // system paths whose reads fail after the first chunk
    // System paths where one write fails (the n-th, counting from 1, over all opens) and the
    // writes before and after it work: a passing error.
    std::map<std::string, int> failOneWrite;
    bool failReplace = false;
    bool replaceNotDurable = false;      // the replace happens, the folder sync fails
    std::set<std::string> failCommitTo;  // system paths that no new file may replace
    bool failRemove = false;
    int replaceCalls = 0;
    int systemError = kDiskFull;  // the system's error number of every failure made here

private:
    FileSystem& real;
};

}  // namespace qv::test

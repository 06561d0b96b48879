#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "domain/BlocklistImport.h"
#include "domain/BlocklistReader.h"
#include "domain/FileFailure.h"
#include "domain/LineStore.h"
#include "platform/Download.h"
#include "platform/File.h"

namespace qv {

// One import of a blocklist, from a file or from the web, that may run on a thread of its
// own while the window waits: it takes a copy of what is listed when it is made, and after
// that touches nothing but itself. The thread that made it reads the counts as they grow,
// may ask it to stop, and takes the result once it has finished.
class ImportJob {
public:
    ImportJob(const LineStore& list, const std::vector<std::string>& hiddenLines, bool wholeSite,
              size_t twoThreadsFrom = BlocklistImport::kTwoThreadsFrom);
    // With the computer's host name given (for the tests, whose computer may have any name).
    ImportJob(const LineStore& list, const std::vector<std::string>& hiddenLines, bool wholeSite,
              size_t twoThreadsFrom, std::string ownName);

    // A file: opens it (false, with the failure in the result, when it cannot be opened).
    bool OpenFile(FileSystem& files, const std::string& path);
    // Reads the open file on until its end, a read error or a cancel, or until more than
    // `stopAfterLines` lines have been read in all; true once it is finished (Finished()).
    bool ReadFile(size_t stopAfterLines = SIZE_MAX);

    // How a file is read: in windows of `window` bytes; the whole lines of a window of at
    // least `twoThreadsFrom` bytes are read by two threads, half each.
    struct Windows {
        size_t window = size_t{2} << 20;
        size_t twoThreadsFrom = size_t{256} << 10;
    };
    void ReadFileIn(const Windows& windows) { this->windows = windows; }

    // Reads `source` as the bytes of a file, window by window as ReadFile does; finished
    // then. (For the tests and the fuzzer, which have the bytes at hand.)
    void ReadBytes(std::string_view source);

    // A web address: downloads it whole through the reader, within `limits`; finished then.
    void DownloadAll(const std::string& address, const DownloadLimits& limits);

    // From any thread.
    bool Finished() const { return finished.load(std::memory_order_acquire); }
    size_t Lines() const { return lines.load(); }
    // For a file: the bytes read and the file's size (0 when unknown).
    uint64_t BytesRead() const { return bytesRead.load(); }
    uint64_t FileSize() const { return fileSize; }
    // For a download: bytes and announced length, and the cancel of both kinds.
    DownloadProgress& Progress() { return progress; }
    void Cancel() { progress.Cancel(); }
    bool Cancelled() const { return progress.Cancelled(); }

    // Once Finished: what was read (result.read false: the failure, or the download's).
    ImportResult& Result() { return result; }
    const DownloadResult& Downloaded() const { return downloaded; }

private:
    void Finish(bool read);
    // Reads one window of the file.
    void Feed(std::string_view window);

    BlocklistImport import;
    BlocklistLineSplitter splitter;
    std::unique_ptr<File> file;
    std::string path;
    uint64_t fileSize = 0;
    Windows windows;
    DownloadProgress progress;
    std::atomic<size_t> lines{0};
    std::atomic<uint64_t> bytesRead{0};
    std::atomic<bool> finished{false};
    ImportResult result;
    DownloadResult downloaded;
};

// Reads the blocklist file at `path` whole, on this thread, as the command's job does: the
// new lines and the counts, or the failed call. The list is not touched.
ImportResult ImportBlocklistFile(FileSystem& files, const std::string& path, const LineStore& list,
                                 const std::vector<std::string>& hiddenLines, bool wholeSite);

}  // namespace qv

/*
 * Reads a blocklist from a file, a byte buffer or a download into a line splitter bound to an
 * import that compares it with the list and the hidden lines. Large windows of a file or buffer
 * are cut at line ends and split on two threads, each into a part of its own from the import.
 * OpenFile comes before ReadFile. Every way reading ends (source end, read error, failed open,
 * cancel) goes through Finish, which fills the result before setting the finished flag with
 * release order. bytesRead and lines are updated as reading goes, for progress.
 */
#include "domain/ImportJob.h"

#include <algorithm>
#include <utility>

#include "platform/HostNames.h"
#include "platform/Threads.h"

namespace qv {

// The computer's own name is looked up once here for the whole import; the second constructor lets
// the caller give it.
ImportJob::ImportJob(const LineStore& list, const std::vector<std::string>& hiddenLines,
                     bool wholeSite, size_t twoThreadsFrom)
    : ImportJob(list, hiddenLines, wholeSite, twoThreadsFrom, MachineHostName()) {}

ImportJob::ImportJob(const LineStore& list, const std::vector<std::string>& hiddenLines,
                     bool wholeSite, size_t twoThreadsFrom, std::string ownName)
    : import(list, hiddenLines, wholeSite, std::move(ownName), twoThreadsFrom), splitter(import) {}

bool ImportJob::OpenFile(FileSystem& files, const std::string& source) {
    path = source;
    file = files.Open(path, {OpenMode::ReadExisting});
    if (!file) {
        result.failure = FailedCall("open", path);
        Finish(false);
        return false;
    }
    FileIdentity identity;
    // The size is known only when the file is found; the import is told at most one window, as it
    // gets the file window by window.
    if (files.Identify(path, identity) == FileSystem::Lookup::Found) {
        fileSize = identity.size;
        import.ExpectSource(std::min<uint64_t>(fileSize, windows.window));
    }
    return true;
}

// False only when more than stopAfterLines lines were passed before the end; true once the job is
// finished, however.
bool ImportJob::ReadFile(size_t stopAfterLines) {
    if (Finished()) {
        return true;
    }
    // The first lines in small pieces, read quietly while the window waits; a file read to
    // its end in windows large enough for two threads.
    const bool quietly = stopAfterLines != SIZE_MAX;
    // 64 KiB pieces when quiet; otherwise one window, at least one byte, as a zero-size read would
    // return 0 and pass for the end of the file.
    std::vector<char> buffer(quietly ? size_t{64} << 10 : std::max<size_t>(windows.window, 1));
    while (splitter.Lines() <= stopAfterLines) {
        if (progress.Cancelled()) {
            Finish(false);
            return true;
        }
        long long got = file->Read(buffer.data(), buffer.size());
        if (got < 0) {
            result.failure = FailedCall("read", path);
            Finish(false);
            return true;
        }
        // The end of the file: the splitter is finished and its final count published before
        // Finish.
        if (got == 0) {
            splitter.Finish();
            lines.store(splitter.Lines());
            Finish(true);
            return true;
        }
        const std::string_view window(buffer.data(), static_cast<size_t>(got));
        // Quiet pieces always go to the single splitter, never to two threads.
        if (quietly) {
            splitter.Feed(window);
        } else {
            Feed(window);
        }
        bytesRead.fetch_add(static_cast<uint64_t>(got));
        lines.store(splitter.Lines());
    }
    return false;
}

void ImportJob::ReadBytes(std::string_view source) {
    const size_t window = std::max<size_t>(windows.window, 1);
    for (size_t at = 0; at < source.size(); at += window) {
        Feed(source.substr(at, window));
        // The last piece may be shorter than a window; its true size is added.
        bytesRead.fetch_add(std::min(window, source.size() - at));
    }
    splitter.Finish();
    lines.store(splitter.Lines());
    Finish(true);
}

void ImportJob::Feed(std::string_view window) {
    // A line begun in the last window ends in this one first.
    if (splitter.InALine()) {
        // A window without any line end continues the open line whole and leaves it open.
        const size_t end = window.find('\n');
        splitter.Feed(window.substr(0, end == std::string_view::npos ? end : end + 1));
        if (end == std::string_view::npos) {
            return;
        }
        window.remove_prefix(end + 1);
    }
    const size_t lastEnd = window.rfind('\n');
    // Small windows, or ones with no line end, are split on this thread alone.
    if (window.size() < windows.twoThreadsFrom || lastEnd == std::string_view::npos) {
        splitter.Feed(window);
        return;
    }
    // The whole lines in two halves, each ending with a line end, read at once; the rest of a
    // line that goes on in the next window after them.
    const std::string_view whole = window.substr(0, lastEnd + 1);
    // The search always succeeds, as whole ends with '\n'. Traced: "aaa\nbbbbb\n" has size 10;
    // searching from 5 finds 9, so first is all of it and second is empty.
    const size_t middle = whole.find('\n', whole.size() / 2);
    const std::string_view first = whole.substr(0, middle + 1);
    const std::string_view second = whole.substr(middle + 1);
    auto [firstPart, secondPart] = import.AddTwoParts();
    // Each thread's splitter on a cache line of its own: they count every line.
    alignas(64) BlocklistLineSplitter firstLines(*firstPart, splitter.Lines() == 0);
    alignas(64) BlocklistLineSplitter secondLines(*secondPart, false);
    firstPart->ExpectSource(first.size());
    secondPart->ExpectSource(second.size());
    RunBeside(
        [&] {
            secondLines.Feed(second);
            secondLines.Finish();
        },
        [&] {
            firstLines.Feed(first);
            firstLines.Finish();
        });
    // The main splitter counts on past the lines both parts took, then gets the text after the
    // last line end, which stays an open line into the next window.
    splitter.PassOver(firstLines.Lines() + secondLines.Lines());
    splitter.Feed(window.substr(lastEnd + 1));
}

void ImportJob::DownloadAll(const std::string& address, const DownloadLimits& limits) {
    downloaded = Download(
        address, limits,
        [this](std::string_view piece) {
            splitter.Feed(piece);
            lines.store(splitter.Lines());
            return !progress.Cancelled();
        },
        progress);
    // Only a complete download finishes the splitter; a failed or cancelled one ends unread.
    const bool ok = downloaded.outcome == DownloadResult::Outcome::Ok;
    if (ok) {
        splitter.Finish();
        lines.store(splitter.Lines());
    }
    Finish(ok);
}

void ImportJob::Finish(bool read) {
    file.reset();
    result.read = read;
    if (read) {
        // Counts and new lines are taken only from a source read to its end.
        result.counts = import.Counts();
        result.newLines = import.TakeNewLines();
    }
    // Release order: a thread that reads this flag with acquire order also sees the result written
    // above.
    finished.store(true, std::memory_order_release);
}

ImportResult ImportBlocklistFile(FileSystem& files, const std::string& path, const LineStore& list,
                                 const std::vector<std::string>& hiddenLines, bool wholeSite) {
    ImportJob job(list, hiddenLines, wholeSite);
    if (job.OpenFile(files, path)) {
        job.ReadFile();
    }
    return std::move(job.Result());
}

}  // namespace qv

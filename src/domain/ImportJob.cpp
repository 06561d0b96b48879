#include "domain/ImportJob.h"

#include "platform/HostNames.h"

namespace qv {

ImportJob::ImportJob(const LineStore& list, const std::vector<std::string>& hiddenLines,
                     bool wholeSite)
    : import(list, hiddenLines, wholeSite, MachineHostName()), splitter(import) {}

bool ImportJob::OpenFile(FileSystem& files, const std::string& source) {
    path = source;
    file = files.Open(path, {OpenMode::ReadExisting});
    if (!file) {
        result.failure = FailedCall("open", path);
        Finish(false);
        return false;
    }
    FileIdentity identity;
    if (files.Identify(path, identity) == FileSystem::Lookup::Found) {
        fileSize = identity.size;
        import.ExpectSource(fileSize);
    }
    return true;
}

bool ImportJob::ReadFile(size_t stopAfterLines) {
    if (Finished()) {
        return true;
    }
    std::vector<char> buffer(64 * 1024);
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
        if (got == 0) {
            splitter.Finish();
            lines.store(splitter.Lines());
            Finish(true);
            return true;
        }
        splitter.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)));
        bytesRead.fetch_add(static_cast<uint64_t>(got));
        lines.store(splitter.Lines());
    }
    return false;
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
        result.counts = import.Counts();
        result.newLines = import.TakeNewLines();
    }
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

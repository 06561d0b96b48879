#include "domain/LogStore.h"

#include "texts/Texts.h"

#include "platform/NewFile.h"

namespace qv {
namespace {

// A new log holding only the header, made complete beside its place and then put there: a
// link or anything else at the path is replaced, never written through.
bool WriteNewLog(FileSystem& files, const std::string& path) {
    std::string header;
    AppendPlatformText(header, text::kLogHeader);
    return WriteNewFile(files, path,
                        [&header](File& out) { return out.Write(header.data(), header.size()); });
}

}  // namespace

void LogStore::SetPathPrefix(const std::string& prefix) {
    plainPath = prefix + "log.log";
    scrambledPath = prefix + "log.cpt";
}

FileFailure LogStore::OpenForAppending() {
    Close();
    FileIdentity existing;
    FileSystem::Lookup found = files.Identify(plainPath, existing);
    // Only where surely no log is: a log that could not be looked at is not replaced.
    if (found == FileSystem::Lookup::Missing ||
        (found == FileSystem::Lookup::Found && !existing.regular)) {
        WriteNewLog(files, plainPath);
    }
    if (!file.Open(files, plainPath, {OpenMode::AppendExisting, true, true, true})) {
        return FailedCall("open", plainPath);
    }
    appending = true;
    return {};
}

bool LogStore::OpenForReading() {
    return file.Open(files, plainPath, {OpenMode::ReadExisting, true, false, false});
}

bool LogStore::ReplaceWithNewLog() {
    FileIdentity before;
    FileSystem::Lookup found = files.Identify(plainPath, before);
    if (found == FileSystem::Lookup::Failed) {
        return false;
    }
    if (WriteNewLog(files, plainPath)) {
        return true;
    }
    // Only the folder sync after the rename may have failed: the log is then the new one.
    FileIdentity after;
    FileSystem::Lookup now = files.Identify(plainPath, after);
    if (now == FileSystem::Lookup::Failed) {
        return false;
    }
    return now != found || (now == FileSystem::Lookup::Found && !(after == before));
}

LogStore::Appending LogStore::Append(std::string_view text) {
    if (!appending) {
        return Appending::NotOpen;
    }
    if (file.Write(text) && file.Flush()) {
        return Appending::Written;
    }
    file.ClearError();
    return Appending::Failed;
}

void LogStore::Close() {
    file.Close();
    appending = false;
}

}  // namespace qv

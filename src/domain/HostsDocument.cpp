#include "domain/HostsDocument.h"

#include "domain/HostsLine.h"
#include "platform/NewFile.h"
#include "platform/Text.h"

namespace qv {
namespace {

// The last word of a line: what follows the last run of blanks, trailing blanks left out.
std::string_view LastWord(std::string_view line) {
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == '\t')) {
        --end;
    }
    size_t start = end;
    while (start > 0 && line[start - 1] != ' ' && line[start - 1] != '\t') {
        --start;
    }
    return line.substr(start, end - start);
}

const OpenOptions kReadHeld{OpenMode::ReadExisting, true, false, false};
// A new swap file every time, private until it becomes the hosts file: nobody else may hold
// it open or write into it meanwhile.
const OpenOptions kWriteHeld{OpenMode::CreateNew, true, true, true};

}  // namespace

HostsDocument::OpenResult HostsDocument::Open() {
    if (!input.Open(files, kHostsPath, kReadHeld)) {
        return {Opened::InputFailed, FailedCall("open", kHostsPath)};
    }
    if (!swap.Open(files, kSwapPath, kWriteHeld)) {
        return {Opened::SwapFailed, FailedCall("open", kSwapPath)};
    }
    swapMade = true;
    return {};
}

void HostsDocument::Close() {
    input.Close();
    swap.Close();
}

void HostsDocument::CloseAtExit() {
    Close();
    FileIdentity made;
    if (swapMade && files.Identify(kSwapPath, made) == FileSystem::Lookup::Found && made.regular &&
        made.size == 0) {
        files.Remove(kSwapPath);
    }
}

HostsDocument::Form HostsDocument::CheckForm() {
    loaded = false;
    if (!input.Rewind()) {
        return Form::Unreadable;
    }
    std::string line;
    if (!input.ReadLine(line)) {
        // An empty file is taken as in normal form.
        return input.ReadFailed() ? Form::Unreadable : Form::Normal;
    }
    if (line.empty() || line.front() != '#') {
        return Form::Normal;  // taken as in normal form; not touched
    }
    return Form::NeedsNormalising;
}

HostsDocument::NormaliseResult HostsDocument::WriteNormalised() {
    swap.Close();
    // Nothing of the file as it was may be lost: without a kept copy it is not rewritten.
    FileFailure failure;
    std::optional<std::string> kept = KeepOriginal(failure);
    if (!kept) {
        swapMade = swap.Open(files, kSwapPath, kWriteHeld) || swapMade;
        if (input.ReadFailed()) {
            return {Normalising::Unreadable, "", FileFailure{"read", kHostsPath, failure.reason}};
        }
        return {Normalising::NotKept, "", failure};
    }
    if (!swap.Open(files, kSwapPath, kWriteHeld)) {
        return {Normalising::SwapFailed, "", FailedCall("open", kSwapPath)};
    }
    swapMade = true;
    if (!input.Rewind()) {
        FileFailure failure = FailedCall("rewind", kHostsPath);
        swap.Close();
        return {Normalising::Unreadable, "", failure};
    }
    std::string line;
    while (input.ReadLine(line)) {
        if (!IsCommentOrEmpty(line)) {
            swap.Write(FormatHostsLine(line));
            swap.Write("\n");
        }
    }
    if (input.ReadFailed()) {
        // Half a file must never replace the whole one.
        FileFailure failure = FailedCall("read", kHostsPath);
        swap.Close();
        return {Normalising::Unreadable, "", failure};
    }
    return {Normalising::Written, *kept, {}};
}

std::optional<std::string> HostsDocument::KeepOriginal(FileFailure& failure) {
    // Every normalisation keeps the file as it was: the first copy under the plain name, each
    // later one under the next free numbered name. Whatever is already at a name (an earlier
    // copy, a link, a folder) is never written over or followed.
    for (int number = 0; number <= kMostOriginalCopies; ++number) {
        std::string name = kOriginalHostsName;
        if (number > 0) {
            name += "." + std::to_string(number);
        }
        std::string path = std::string(kHostsFolder) + name;
        FileIdentity existing;
        switch (files.Identify(path, existing)) {
            case FileSystem::Lookup::Found:
                continue;
            case FileSystem::Lookup::Failed:
                failure = FailedCall("keep", path);
                return std::nullopt;
            case FileSystem::Lookup::Missing:
                break;
        }
        if (!WriteNewFile(files, path, [this](File& out) { return input.CopyTo(out); })) {
            failure = FailedCall("keep", path);
            return std::nullopt;
        }
        return name;
    }
    // Every name is taken: the system said nothing.
    failure = FileFailure{"keep", kOriginalHostsPath, {}};
    return std::nullopt;
}

HostsDocument::ReadResult HostsDocument::Read(
    const std::unordered_set<std::string>& hiddenNames,
    const std::function<bool(std::string_view line)>& visible) {
    loaded = false;
    hiddenLines.clear();
    if (!input.Rewind()) {
        return {Reading::NotRewound, FailedCall("rewind", kHostsPath)};
    }
    std::string line;
    std::string lower;
    std::string url;
    bool refused = false;
    while (input.ReadLine(line)) {
        lower.assign(line);
        for (char& c : lower) {
            c = ToLowerAscii(c);
        }
        if (!hiddenNames.empty()) {
            url.assign(UrlField(lower));
            if (hiddenNames.count(url) != 0) {
                hiddenLines.push_back(line);
                continue;
            }
        }
        // A line the list cannot hold whole would be saved cut: the file is not loaded.
        if (!visible(lower)) {
            refused = true;
            break;
        }
    }
    if (refused || input.ReadFailed()) {
        FileFailure failure =
            refused ? FileFailure{"list", kHostsPath, {}} : FailedCall("read", kHostsPath);
        hiddenLines.clear();
        return {Reading::Unreadable, failure};
    }
    RememberLoaded(input.Digest());
    return {};
}

void HostsDocument::RememberLoaded(uint64_t digest) {
    loaded = true;
    loadedDigest = digest;
    if (files.Identify(kHostsPath, loadedIdentity) != FileSystem::Lookup::Found) {
        loadedIdentity = FileIdentity{};
    }
}

bool HostsDocument::ChangedSinceLoad() {
    FileIdentity now;
    if (files.Identify(kHostsPath, now) != FileSystem::Lookup::Found || !(now == loadedIdentity)) {
        return true;
    }
    // The same file, but it may have been rewritten in place.
    if (input.IsOpen()) {
        if (!input.Rewind() || !input.Skim()) {
            return true;
        }
        return input.Digest() != loadedDigest;
    }
    return false;
}

bool HostsDocument::ReadCurrentLines(std::vector<std::string>& lines) {
    lines.clear();
    FileIdentity now;
    if (files.Identify(kHostsPath, now) != FileSystem::Lookup::Found) {
        return false;
    }
    // The file held open is still the one at the path (rewritten in place, or unchanged):
    // read through it, as no second open may succeed while it is held.
    TextFile fresh;
    TextFile* from = &input;
    if (!input.IsOpen() || now.device != loadedIdentity.device ||
        now.inode != loadedIdentity.inode) {
        if (!fresh.Open(files, kHostsPath, {OpenMode::ReadExisting, false, false, true})) {
            return false;
        }
        from = &fresh;
    }
    if (!from->Rewind()) {
        return false;
    }
    std::string line;
    while (from->ReadLine(line)) {
        lines.push_back(line);
    }
    return !from->ReadFailed();
}

size_t HostsDocument::WriteList(const LineStore& lines) {
    return SerialiseList(lines, [this](std::string_view line) {
        swap.Write(line);
        swap.Write("\n");
    });
}

size_t HostsDocument::SerialiseList(
    const LineStore& lines, const std::function<void(std::string_view line)>& writeLine) const {
    // A hidden line that was added again is in the list: it is written once, from there.
    // Lines compare in normal form, whatever blanks separate their fields. Equal normal forms
    // end in the same word, so only list lines ending in the last word of a hidden line are
    // brought to normal form: a long list costs one look-up per line.
    std::unordered_set<std::string> lowered;
    for (const std::string& line : hiddenLines) {
        lowered.insert(FormatHostsLine(ToLowerAscii(line)));
    }
    std::unordered_set<std::string_view> lastWords;
    for (const std::string& line : lowered) {
        lastWords.insert(LastWord(line));
    }
    std::unordered_set<std::string> listed;
    size_t count = lines.Count();
    std::string buffer;
    for (size_t i = 0; i < lines.Count(); ++i) {
        std::string_view line = lines.Line(i, buffer);
        writeLine(line);
        if (!lastWords.empty() && lastWords.count(LastWord(line)) != 0) {
            std::string normal = FormatHostsLine(line);
            if (lowered.count(normal) != 0) {
                listed.insert(std::move(normal));
            }
        }
    }
    for (const std::string& line : hiddenLines) {
        if (listed.count(FormatHostsLine(ToLowerAscii(line))) == 0) {
            writeLine(line);
            ++count;
        }
    }
    return count;
}

HostsDocument::ReplaceResult HostsDocument::Replace() {
    ReplaceResult result;
    // The swap file must be complete and on disk before it may take the hosts file's place;
    // the hosts file itself is never deleted first.
    bool written = swap.IsOpen() && swap.Sync();
    if (!written) {
        result.failure =
            swap.IsOpen() ? FailedCall("write", kSwapPath) : FileFailure{"open", kSwapPath, {}};
    }
    uint64_t digest = swap.Digest();
    input.Close();
    if (!swap.Close() && written) {
        written = false;
        result.failure = FailedCall("close", kSwapPath);
    }
    result.outcome = FileSystem::Replace::Failed;
    if (written) {
        result.outcome = files.ReplaceAtomically(kSwapPath, kHostsPath);
        if (result.outcome != FileSystem::Replace::Done) {
            result.failure = FailedCall("replace", kHostsPath);
        }
    }
    result.reopened = Open();
    if (result.outcome != FileSystem::Replace::Failed) {
        // The list and the new file are the same now, whatever the reopen found.
        RememberLoaded(digest);
    }
    return result;
}

}  // namespace qv

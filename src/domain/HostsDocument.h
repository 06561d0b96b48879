#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "domain/FileFailure.h"
#include "domain/LineStore.h"
#include "platform/File.h"
#include "platform/TextFile.h"

namespace qv {

inline constexpr const char* kHostsPath = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts";
inline constexpr const char* kSwapPath = "C:\\WINDOWS\\system32\\drivers\\etc\\hosts.swp";
// The hosts file as it was before a normalisation, kept beside it: the first copy under
// this name, later ones under this name and ".1", ".2", ...
inline constexpr const char* kHostsFolder = "C:\\WINDOWS\\system32\\drivers\\etc\\";
inline constexpr const char* kOriginalHostsName = "hosts.before-quorvex";
inline constexpr const char* kOriginalHostsPath =
    "C:\\WINDOWS\\system32\\drivers\\etc\\hosts.before-quorvex";
// Beyond this many numbered copies something is wrong: the normalisation stops instead.
inline constexpr int kMostOriginalCopies = 9999;

// The machine's hosts file and the swap file every new version is written through. While it
// is in use both are held open without sharing: the hosts file for reading, the swap file
// (empty) for writing. Shows nothing: every step returns what happened, and on failure the
// call and the system's reason.
class HostsDocument {
public:
    explicit HostsDocument(FileSystem& files) : files(files) {}

    enum class Opened { Both, InputFailed, SwapFailed };
    struct OpenResult {
        Opened outcome = Opened::Both;
        FileFailure failure;
    };
    // Opens the hosts file, then a new swap file; stops at the first that fails.
    OpenResult Open();
    bool InputOpen() const { return input.IsOpen(); }
    bool SwapOpen() const { return swap.IsOpen(); }
    void Close();
    // The swap file alone is closed (a save makes a new one).
    void CloseSwap() { swap.Close(); }
    // At the end of the run: closes both files and removes the swap file this run made when
    // it is still empty, so none is left beside the hosts file. One that holds data is kept.
    void CloseAtExit();

    // Whether the hosts file is in normal form: a first line that is a comment says it is
    // not. Forgets the last load.
    enum class Form { Normal, NeedsNormalising, Unreadable };
    Form CheckForm();

    // Keeps the hosts file as it is now (kOriginalHostsName, or the next free numbered name:
    // nothing there is ever written over), then writes its entries in normal form into a new
    // swap file, for Replace. Without a kept copy nothing is written.
    enum class Normalising { Written, NotKept, Unreadable, SwapFailed };
    struct NormaliseResult {
        Normalising outcome = Normalising::Written;
        std::string keptName;  // Written: the name of the copy kept
        FileFailure failure;
    };
    NormaliseResult WriteNormalised();

    // Reads the hosts file from its start: lines whose URL field names one of `hiddenNames`
    // (lower case) are kept aside as hidden, every other line goes to `visible` in lower
    // case. Loaded only when the whole file was read and `visible` took every line.
    enum class Reading { Loaded, NotRewound, Unreadable };
    struct ReadResult {
        Reading outcome = Reading::Loaded;
        FileFailure failure;
    };
    ReadResult Read(const std::unordered_set<std::string>& hiddenNames,
                    const std::function<bool(std::string_view line)>& visible);
    // The list no longer stands for the whole hosts file: no save may write until the next
    // load.
    void ForgetLoad() { loaded = false; }
    // The last load read the whole file without an error (or a save wrote it).
    bool Loaded() const { return loaded; }
    // Another program changed or replaced the hosts file since it was loaded or saved.
    bool ChangedSinceLoad();
    // Lines the last read kept aside as hidden, as read, in file order.
    const std::vector<std::string>& HiddenLines() const { return hiddenLines; }
    // Who the hosts file was and what it held at the last load or save.
    const FileIdentity& LoadedIdentity() const { return loadedIdentity; }
    uint64_t LoadedDigest() const { return loadedDigest; }
    // Every line of the hosts file as it is on disk now, as found (hidden ones too): through
    // the file held open while it is still the one at the path, otherwise opened anew. False
    // when it could not be read whole.
    bool ReadCurrentLines(std::vector<std::string>& lines);

    // Writes the list's lines into the swap file, then the hidden lines the list does not
    // hold again, so hiding an entry never deletes it. The number of lines written.
    size_t WriteList(const LineStore& lines);
    // The same lines, in the same order, each handed to `writeLine` without its line end:
    // what a save writes, for a copy elsewhere. The number of lines.
    size_t SerialiseList(const LineStore& lines,
                         const std::function<void(std::string_view line)>& writeLine) const;

    // Puts the written swap file in place of the hosts file and opens both again. Failed,
    // with the hosts file untouched, when the swap file could not be written or replaced;
    // otherwise the list stands for the new file, whatever the reopening found.
    struct ReplaceResult {
        FileSystem::Replace outcome = FileSystem::Replace::Done;
        FileFailure failure;
        OpenResult reopened;
    };
    ReplaceResult Replace();

private:
    // The name of the copy kept; none, with the failed step in `failure`, when no copy could be
    // kept.
    std::optional<std::string> KeepOriginal(FileFailure& failure);
    void RememberLoaded(uint64_t digest);

    FileSystem& files;
    TextFile input;
    TextFile swap;
    std::vector<std::string> hiddenLines;
    bool loaded = false;
    // This run made the swap file (an earlier run's is not ours to remove).
    bool swapMade = false;
    FileIdentity loadedIdentity;
    uint64_t loadedDigest = 0;
};

}  // namespace qv

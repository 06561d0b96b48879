/*
 * Implements the platform interfaces on Windows: files through CreateFileA, INI-style profile
 * reads and writes, local time, and random bytes and PBKDF2-SHA256 through BCrypt, along with the
 * shell, name caches and resolver. Win32Platform owns one of each and hands out references. Every
 * path a caller gives goes through PathMap::Map before the system sees it, so a root set in
 * QUORVEX_ROOT redirects them all. Free functions at the end build the PathMap from the
 * environment and help with the current directory and with creating folders.
 */
#include <windows.h>
// After windows.h, which it needs.
#include <bcrypt.h>

#include "platform/Platform.h"
#include "platform/ProfileBuffers.h"
#include "platform/Text.h"

namespace qv {
namespace {

// Owns the handle from Open and closes it when destroyed. In append mode, each Write first seeks
// to the end.
class Win32File : public File {
public:
    Win32File(HANDLE handle, bool append) : handle(handle), append(append) {}
    ~Win32File() override { CloseHandle(handle); }

    // Returns the bytes read, 0 at end of file, or -1 on failure. size is cast to DWORD, so a
    // single call reads less than 4 GiB.
    long long Read(char* buffer, size_t size) override {
        DWORD got = 0;
        if (!ReadFile(handle, buffer, static_cast<DWORD>(size), &got, nullptr)) {
            return -1;
        }
        return got;
    }

    bool Write(const char* data, size_t size) override {
        // Seeking before each write keeps appends at the end even after a Rewind or Read moved the
        // pointer, or another writer grew the file.
        if (append) {
            LARGE_INTEGER zero{};
            if (!SetFilePointerEx(handle, zero, nullptr, FILE_END)) {
                return false;
            }
        }
        // WriteFile may write less than asked, and the loop goes on from where it stopped. A write
        // of 0 bytes counts as failure, so the loop cannot spin.
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(handle, data, static_cast<DWORD>(size), &written, nullptr) ||
                written == 0) {
                return false;
            }
            data += written;
            size -= written;
        }
        return true;
    }

    // Back to offset 0. A later write in append mode still seeks to the end first.
    bool Rewind() override {
        LARGE_INTEGER zero{};
        return SetFilePointerEx(handle, zero, nullptr, FILE_BEGIN) != 0;
    }

    bool Sync() override { return FlushFileBuffers(handle) != 0; }

private:
    HANDLE handle;
    bool append;
};

class Win32FileSystem : public FileSystem {
public:
    explicit Win32FileSystem(PathMap paths) : paths(std::move(paths)) {}

    // Access and disposition come from the mode. Every mode but ReadExisting opens for writing,
    // and OPEN_EXISTING stays unless the mode creates, so AppendExisting fails on a missing file
    // and AppendCreate makes one.
    std::unique_ptr<File> Open(const std::string& path, const OpenOptions& options) override {
        DWORD access = GENERIC_WRITE;
        DWORD disposition = OPEN_EXISTING;
        switch (options.mode) {
            case OpenMode::ReadExisting:
                access = GENERIC_READ;
                break;
            case OpenMode::WriteTruncate:
                disposition = CREATE_ALWAYS;
                break;
            case OpenMode::AppendExisting:
                break;
            case OpenMode::AppendCreate:
                disposition = OPEN_ALWAYS;
                break;
            case OpenMode::CreateNew:
                // CREATE_NEW fails if the name exists, so the old entry is deleted just before the
                // open.
                disposition = CREATE_NEW;
                // A stale file or link goes first: the link itself, never its target.
                DeleteFileA(paths.Map(path).c_str());
                break;
        }
        // CreateNew always opens without following, so a link at the name is refused rather than
        // followed.
        bool noFollow = options.noFollow || options.mode == OpenMode::CreateNew;
        // With exclusive, nothing is shared: while this handle is open, other opens that ask to
        // read or write the file fail.
        DWORD share = options.exclusive ? 0 : (FILE_SHARE_READ | FILE_SHARE_WRITE);
        DWORD flags = FILE_ATTRIBUTE_NORMAL;
        if (noFollow) {
            // This flag opens a link itself rather than its target, so the attribute check below
            // can see it.
            flags |= FILE_FLAG_OPEN_REPARSE_POINT;
        }
        HANDLE h = CreateFileA(paths.Map(path).c_str(), access, share, nullptr, disposition, flags,
                               nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return nullptr;
        }
        // Devices, pipes and consoles a name can reach are refused; only disk files pass.
        if (GetFileType(h) != FILE_TYPE_DISK) {
            CloseHandle(h);
            // Refused here, not by the system: no system reason to show.
            SetLastError(ERROR_SUCCESS);
            return nullptr;
        }
        if (noFollow) {
            BY_HANDLE_FILE_INFORMATION info;
            if (!GetFileInformationByHandle(h, &info)) {
                // The error is saved because CloseHandle may change it.
                DWORD error = GetLastError();
                CloseHandle(h);
                SetLastError(error);
                return nullptr;
            }
            // The open landed on a reparse point, such as a symbolic link or junction, and is
            // refused.
            if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
                CloseHandle(h);
                SetLastError(ERROR_SUCCESS);  // refused here, as above
                return nullptr;
            }
        }
        // Only the two append modes seek to the end before each write.
        bool append =
            options.mode == OpenMode::AppendExisting || options.mode == OpenMode::AppendCreate;
        return std::make_unique<Win32File>(h, append);
    }

    bool Remove(const std::string& path) override {
        return DeleteFileA(paths.Map(path).c_str()) != 0;
    }

    bool Rename(const std::string& from, const std::string& to) override {
        // MoveFileA fails if `to` already exists; ReplaceAtomically and CommitNew replace it
        // instead.
        return MoveFileA(paths.Map(from).c_str(), paths.Map(to).c_str()) != 0;
    }

    // The replacement is opened with no sharing and flushed, so its content is on disk before the
    // move makes it the target; the open fails while another handle has it open.
    // MOVEFILE_WRITE_THROUGH returns only once the move is flushed. A failed open or flush leaves
    // both files as they were.
    Replace ReplaceAtomically(const std::string& replacement, const std::string& target) override {
        std::string from = paths.Map(replacement);
        std::string to = paths.Map(target);
        HANDLE h = CreateFileA(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            return Replace::Failed;
        }
        bool synced = FlushFileBuffers(h) != 0;
        CloseHandle(h);
        bool moved = synced && MoveFileExA(from.c_str(), to.c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
        return moved ? Replace::Done : Replace::Failed;
    }

    // Moves without flushing the replacement first. A failed move deletes the replacement, so
    // nothing is left behind.
    bool CommitNew(const std::string& replacement, const std::string& target) override {
        std::string from = paths.Map(replacement);
        if (MoveFileExA(from.c_str(), paths.Map(target).c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
            DeleteFileA(from.c_str());
            return false;
        }
        return true;
    }

    bool Exists(const std::string& path) override {
        // Any attributes count, a folder's included; a failure of any kind reads as not there.
        return GetFileAttributesA(paths.Map(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    Lookup Identify(const std::string& path, FileIdentity& identity) override {
        // No access asked for: this open works beside a handle that shares nothing.
        HANDLE h = CreateFileA(paths.Map(path).c_str(), 0,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        // FILE_FLAG_BACKUP_SEMANTICS lets a folder open too, and FILE_FLAG_OPEN_REPARSE_POINT
        // describes a link rather than its target. Only a missing file or path is Missing; any
        // other failure, e.g. access denied, is Failed.
        if (h == INVALID_HANDLE_VALUE) {
            DWORD error = GetLastError();
            return (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
                       ? Lookup::Missing
                       : Lookup::Failed;
        }
        BY_HANDLE_FILE_INFORMATION info;
        bool ok = GetFileInformationByHandle(h, &info) != 0;
        CloseHandle(h);
        if (!ok) {
            return Lookup::Failed;
        }
        // Joins two 32-bit halves: high 1 and low 2 give 4294967298.
        auto join = [](DWORD high, DWORD low) {
            return (static_cast<unsigned long long>(high) << 32) | low;
        };
        // The write time counts 100-ns ticks from the FILETIME epoch. It is split into whole
        // seconds and a remainder in nanoseconds: 25000000 ticks give 2 s and 500000000 ns.
        unsigned long long written =
            join(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime);
        // The volume serial plus the file index name the file itself, so two paths to one file
        // give the same identity. The last field is true only for a plain file, neither folder nor
        // reparse point.
        identity = FileIdentity{info.dwVolumeSerialNumber,
                                join(info.nFileIndexHigh, info.nFileIndexLow),
                                join(info.nFileSizeHigh, info.nFileSizeLow),
                                static_cast<long long>(written / 10000000ULL),
                                static_cast<long long>(written % 10000000ULL) * 100,
                                (info.dwFileAttributes &
                                 (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0};
        return Lookup::Found;
    }

    // The system folder belongs to the system, and only administrators write there.
    bool CheckPrivateFolder(std::string&) override { return true; }

    std::string MapPath(const std::string& path) override { return paths.Map(path); }

private:
    PathMap paths;
};

// The real profile functions of the system.
class Win32ProfileFunctions : public ProfileFunctions {
public:
    explicit Win32ProfileFunctions(PathMap paths) : paths(std::move(paths)) {}

    // Reads through the system's private-profile call on the mapped path; the fallback is used
    // when the key is not there.
    unsigned GetString(const char* section, const char* key, const char* fallback, char* out,
                       unsigned size, const std::string& path) override {
        if (path.empty()) {
            // An empty name would reach the system's own win.ini.
            return CopyProfileValue(fallback ? fallback : "", out, size);
        }
        return GetPrivateProfileStringA(section, key, fallback, out, size, paths.Map(path).c_str());
    }

    int WriteString(const char* section, const char* key, const char* value,
                    const std::string& path) override {
        // An empty path writes nothing and reports 0, the system call's failure value.
        if (path.empty()) {
            return 0;
        }
        return WritePrivateProfileStringA(section, key, value, paths.Map(path).c_str());
    }

    unsigned GetSectionNames(char* out, unsigned size, const std::string& path) override {
        // An empty path reports no sections, in the same list form that the system call fills.
        if (path.empty()) {
            return CopyProfileSectionNames({}, out, size);
        }
        return GetPrivateProfileSectionNamesA(out, size, paths.Map(path).c_str());
    }

private:
    PathMap paths;
};

class Win32Clock : public Clock {
public:
    LocalTime Now() override {
        SYSTEMTIME st;
        GetLocalTime(&st);
        // Fields in SYSTEMTIME order; milliseconds and weekday are dropped.
        return LocalTime{st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
    }
};

class BCryptPasswordHashing : public PasswordHashing {
public:
    // A null algorithm with BCRYPT_USE_SYSTEM_PREFERRED_RNG uses the system's default generator.
    // Any nonzero NTSTATUS counts as failure.
    bool RandomBytes(unsigned char* out, size_t count) override {
        return BCryptGenRandom(nullptr, out, static_cast<ULONG>(count),
                               BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;
    }
    bool DeriveSha256(const std::string& password, const std::string& salt, unsigned iterations,
                      unsigned char out[32]) override {
        BCRYPT_ALG_HANDLE algorithm = nullptr;
        // PBKDF2 needs a provider opened with the HMAC flag, since each round is an HMAC-SHA256
        // keyed with the password.
        if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr,
                                        BCRYPT_ALG_HANDLE_HMAC_FLAG) != 0) {
            return false;
        }
        // Writes the 32-byte key into out. The const_casts only fit the API's non-const pointers,
        // and the provider is closed whether or not the derivation worked.
        NTSTATUS status = BCryptDeriveKeyPBKDF2(
            algorithm, reinterpret_cast<PUCHAR>(const_cast<char*>(password.data())),
            static_cast<ULONG>(password.size()),
            reinterpret_cast<PUCHAR>(const_cast<char*>(salt.data())),
            static_cast<ULONG>(salt.size()), iterations, out, 32, 0);
        BCryptCloseAlgorithmProvider(algorithm, 0);
        return status == 0;
    }
};

class Win32Platform : public Platform {
public:
    // files and profile each keep their own copy of the map.
    explicit Win32Platform(const PathMap& paths) : paths(paths), files(paths), profile(paths) {}
    FileSystem& Files() override { return files; }
    ProfileFunctions& Profile() override { return profile; }
    Clock& LocalClock() override { return clock; }
    PasswordHashing& Passwords() override { return passwords; }
    Shell& DesktopShell() override { return *shell; }
    NameCaches& SystemNameCaches() override { return *caches; }
    // Shared, so a holder can keep the resolver alive after the platform has gone.
    std::shared_ptr<NameResolver> Resolver() override { return resolver; }
    const PathMap& Paths() const override { return paths; }

private:
    PathMap paths;
    Win32FileSystem files;
    Win32ProfileFunctions profile;
    Win32Clock clock;
    BCryptPasswordHashing passwords;
    std::unique_ptr<Shell> shell = CreateShell();
    // Member initializers run in declaration order, after paths, so the map this reads is already
    // set.
    std::unique_ptr<NameCaches> caches = CreateNameCaches(paths.IsMachine());
    std::shared_ptr<NameResolver> resolver = CreateNameResolver();
};

}  // namespace

// GetEnvironmentVariableA returns the length without its terminator when the value fits, or the
// size needed when it does not, so a value of MAX_PATH characters or more is ignored. An unset or
// empty variable returns 0.
PathMap PathMap::FromEnvironment() {
    // QUORVEX_ROOT, a sandbox root, as on Linux.
    char root[MAX_PATH];
    DWORD length = GetEnvironmentVariableA("QUORVEX_ROOT", root, MAX_PATH);
    if (length > 0 && length < MAX_PATH) {
        return PathMap::ForRoot(std::string(root, length));
    }
    // Else the real system folder, wherever Windows lives (under Wine, the prefix's).
    char dir[MAX_PATH];
    UINT size = GetSystemDirectoryA(dir, MAX_PATH);
    // The same length rule applies to the system folder; a failure gives a default PathMap.
    if (size == 0 || size >= MAX_PATH) {
        return PathMap();
    }
    return PathMap::ForSystemDirectory(std::string(dir, size));
}

PathMap PathMap::ForRoot(const std::string& root) {
    // Paths under a root use a backslash as separator.
    return PathMap(root, '\\');
}

// A path with a drive letter or a leading slash is returned as it is. Anything else is joined to
// the current directory, e.g. "a.ini" in C:\Work gives C:\Work\a.ini.
std::string InCurrentDirectory(const std::string& name) {
    if ((name.size() > 1 && name[1] == ':') ||
        (!name.empty() && (name[0] == '\\' || name[0] == '/'))) {
        return name;  // a whole path already
    }
    // Called with no buffer, it returns the size needed with the terminator; the second call
    // returns the length without it. A length of size or more means the directory grew in between,
    // and the name is returned unjoined.
    DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) {
        return name;
    }
    std::string dir(size, '\0');
    DWORD length = GetCurrentDirectoryA(size, dir.data());
    if (length == 0 || length >= size) {
        return name;
    }
    dir.resize(length);
    // "C:\" ends with its separator already.
    return dir.back() == '\\' ? dir + name : dir + '\\' + name;
}

bool IsLeadByte(char c) {
    // True for the first byte of a double-byte character in the ANSI code page.
    return IsDBCSLeadByte(static_cast<BYTE>(c)) != 0;
}

// Creates each parent, searching for separators from the fourth character on, and then the folder
// itself. For C:\a\b, "C:\" is skipped, C:\a is made, then C:\a\b. Errors on parents are ignored;
// only the last step decides, and an existing folder counts as success.
bool EnsurePrivateDirectory(const std::string& dir, char separator) {
    for (size_t at = dir.find(separator, 3); at != std::string::npos;
         at = dir.find(separator, at + 1)) {
        CreateDirectoryA(dir.substr(0, at).c_str(), nullptr);
    }
    return CreateDirectoryA(dir.c_str(), nullptr) != 0 || GetLastError() == ERROR_ALREADY_EXISTS;
}

std::unique_ptr<Platform> CreatePlatform(const PathMap& paths) {
    return std::make_unique<Win32Platform>(paths);
}

}  // namespace qv

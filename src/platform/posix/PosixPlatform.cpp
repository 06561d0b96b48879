/*
 * Supplies the POSIX pieces of the platform layer: the root used to map paths, a current-directory
 * helper, private directory creation, a local clock, OpenSSL random bytes and PBKDF2-SHA256, and
 * PosixPlatform, which owns one of each service and hands out references to them. The root comes
 * from QUORVEX_ROOT, falling back to / when it is unset or empty, with / as separator.
 * PosixPlatform builds its file system and profile functions from its own copy of the PathMap, and
 * only a machine map gets the system name caches.
 */
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Platform.h"
#include "platform/Text.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixProfileFunctions.h"

namespace qv {

PathMap PathMap::FromEnvironment() {
    const char* root = std::getenv("QUORVEX_ROOT");
    return PathMap(root != nullptr && *root != '\0' ? root : "/", '/');
}

PathMap PathMap::ForRoot(const std::string& root) {
    return PathMap(root, '/');
}

std::string InCurrentDirectory(const std::string& name) {
    if (!name.empty() && name[0] == '/') {
        return name;  // a whole path already
    }
    // getcwd fails with ERANGE while the buffer is too small, so the buffer doubles from 4096
    // bytes until the path fits; any other error returns the name unchanged.
    std::string dir(4096, '\0');
    while (::getcwd(dir.data(), dir.size()) == nullptr) {
        if (errno != ERANGE) {
            return name;
        }
        dir.resize(dir.size() * 2);
    }
    dir.resize(std::strlen(dir.c_str()));
    // The join avoids a doubled separator at the root: name x in / gives /x, in /home gives
    // /home/x.
    return dir == "/" ? "/" + name : dir + "/" + name;
}

// Always false: no byte is ever treated as the first of a pair.
bool IsLeadByte(char) {
    return false;
}

bool EnsurePrivateDirectory(const std::string& dir, char separator) {
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) {
        // An existing path is accepted only if it is a directory, and its mode is left as it is.
        return S_ISDIR(st.st_mode);
    }
    // Missing parents are ordinary directories; only the last one is private.
    for (size_t at = dir.find(separator, 1); at != std::string::npos;
         at = dir.find(separator, at + 1)) {
        std::string parent = dir.substr(0, at);
        // The search starts at 1 so a leading / yields no empty parent; for /a/b/c the parents /a
        // and /a/b are made in turn, and one that already exists is fine.
        if (::mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

namespace {

class PosixClock : public Clock {
public:
    LocalTime Now() override {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        ::localtime_r(&now, &tm);
        // tm counts years from 1900 and months from 0, so both are shifted to calendar values.
        return LocalTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                         tm.tm_hour,        tm.tm_min,     tm.tm_sec};
    }
};

class OpenSslPasswordHashing : public PasswordHashing {
public:
    bool RandomBytes(unsigned char* out, size_t count) override {
        return RAND_bytes(out, static_cast<int>(count)) == 1;
    }
    bool DeriveSha256(const std::string& password, const std::string& salt, unsigned iterations,
                      unsigned char out[32]) override {
        // Derives 32 bytes with PBKDF2-HMAC-SHA256; the sizes and iteration count are passed as
        // int, as the OpenSSL call takes them.
        return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                                 reinterpret_cast<const unsigned char*>(salt.data()),
                                 static_cast<int>(salt.size()), static_cast<int>(iterations),
                                 EVP_sha256(), 32, out) == 1;
    }
};

class PosixPlatform : public Platform {
public:
    explicit PosixPlatform(const PathMap& paths) : paths(paths), files(paths), profile(paths) {}
    FileSystem& Files() override { return files; }
    ProfileFunctions& Profile() override { return profile; }
    Clock& LocalClock() override { return clock; }
    PasswordHashing& Passwords() override { return passwords; }
    Shell& DesktopShell() override { return *shell; }
    NameCaches& SystemNameCaches() override { return *caches; }
    std::shared_ptr<NameResolver> Resolver() override { return resolver; }
    const PathMap& Paths() const override { return paths; }

private:
    PathMap paths;
    PosixFileSystem files;
    PosixProfileFunctions profile;
    PosixClock clock;
    OpenSslPasswordHashing passwords;
    // These members are initialised after paths, in declaration order, so caches can already read
    // paths.IsMachine().
    std::unique_ptr<Shell> shell = CreateShell();
    std::unique_ptr<NameCaches> caches = CreateNameCaches(paths.IsMachine());
    std::shared_ptr<NameResolver> resolver = CreateNameResolver();
};

}  // namespace

std::unique_ptr<Platform> CreatePlatform(const PathMap& paths) {
    return std::make_unique<PosixPlatform>(paths);
}

}  // namespace qv

// Fault injection for whole program runs, loaded with LD_PRELOAD.
//
// It stands between the program and the C library's file calls and counts the calls that
// touch the sandbox: a path under QV_FAULT_ROOT, a relative path (the program runs with the
// root as its working directory), or a descriptor opened from such a path. Unix sockets
// whose abstract name carries the root (the single-instance guard's) count the same way:
// bind, connect, and then the calls on that socket. The call number
// QV_FAULT_AT fails with a fitting errno and does nothing (QV_FAULT_MODE=fail), or the process
// kills itself with SIGKILL just before it (QV_FAULT_MODE=kill). The file QV_FAULT_REPORT
// receives, when that call comes and again at exit, the number of counted calls and the
// call's name and path, so the runner knows when it has gone past the last call.
//
// Without QV_FAULT_ROOT nothing is counted and every call goes straight through.
#define _GNU_SOURCE
#undef _FORTIFY_SOURCE

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

// The fortified entry points a program built with _FORTIFY_SOURCE calls instead.
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);
int __openat_2(int dirfd, const char* path, int flags);
int __openat64_2(int dirfd, const char* path, int flags);
// __read_chk also takes the buffer size and forwards it, so the library's own size check still
// runs.
ssize_t __read_chk(int fd, void* buffer, size_t size, size_t bufferSize);

// fdPaths takes kMaxFds * kMaxPath bytes, 4096 * 1024 = 4 MiB of static memory, and every stored
// path is cut to kMaxPath.
enum { kMaxFds = 4096, kMaxPath = 1024 };

// kModeNone is the zero value. With QV_FAULT_MODE absent or unknown, calls are still counted but
// none fails, even when QV_FAULT_AT is reached.
enum Mode { kModeNone, kModeFail, kModeKill };

// A single process-wide state, zero at load. calls numbers every sandbox call in order. faultCall
// and faultPath stay empty until the chosen call comes, and WriteReport adds its fault line only
// once they are set.
static struct {
    int initialised;
    // Kept without trailing slashes, so UnderRoot can test the character after it.
    char root[kMaxPath];
    size_t rootLength;
    long long faultAt;
    enum Mode mode;
    char report[kMaxPath];
    long long calls;
    char faultCall[64];
    char faultPath[kMaxPath];
} state;

// The path each tracked descriptor was opened from; an empty string marks an untracked one.
static char fdPaths[kMaxFds][kMaxPath];

// Looks up the next definition of `name` (the C library's). A function pointer cannot be
// cast from the data pointer dlsym returns in ISO C, so it is copied.
#define REAL(type, name)                            \
    static type real_##name;                        \
    if (real_##name == NULL) {                      \
        void* found = dlsym(RTLD_NEXT, #name);      \
        if (found == NULL) {                        \
            errno = ENOSYS;                         \
            return -1;                              \
        }                                           \
        memcpy(&real_##name, &found, sizeof found); \
    }

// Each typedef matches one real function's signature, so REAL stores a pointer of the right type.
typedef int (*OpenFn)(const char*, int, ...);
typedef int (*OpenAtFn)(int, const char*, int, ...);
typedef int (*Open2Fn)(const char*, int);
typedef int (*OpenAt2Fn)(int, const char*, int);
typedef int (*CreatFn)(const char*, mode_t);
typedef ssize_t (*ReadFn)(int, void*, size_t);
typedef ssize_t (*ReadChkFn)(int, void*, size_t, size_t);
typedef ssize_t (*WriteFn)(int, const void*, size_t);
typedef ssize_t (*PreadFn)(int, void*, size_t, off_t);
typedef ssize_t (*Pread64Fn)(int, void*, size_t, off64_t);
typedef ssize_t (*PwriteFn)(int, const void*, size_t, off_t);
typedef ssize_t (*Pwrite64Fn)(int, const void*, size_t, off64_t);
typedef off_t (*LseekFn)(int, off_t, int);
typedef off64_t (*Lseek64Fn)(int, off64_t, int);
typedef int (*FdFn)(int);
typedef int (*FtruncateFn)(int, off_t);
typedef int (*Ftruncate64Fn)(int, off64_t);
typedef int (*FchmodFn)(int, mode_t);
typedef int (*FchownFn)(int, uid_t, gid_t);
typedef int (*FlockFn)(int, int);
typedef int (*RenameFn)(const char*, const char*);
typedef int (*RenameAtFn)(int, const char*, int, const char*);
typedef int (*RenameAt2Fn)(int, const char*, int, const char*, unsigned int);
typedef int (*PathFn)(const char*);
typedef int (*UnlinkAtFn)(int, const char*, int);
typedef int (*MkdirFn)(const char*, mode_t);
typedef int (*MkdirAtFn)(int, const char*, mode_t);
typedef int (*ChmodFn)(const char*, mode_t);
typedef int (*FchmodAtFn)(int, const char*, mode_t, int);
typedef int (*LinkFn)(const char*, const char*);
typedef int (*LinkAtFn)(int, const char*, int, const char*, int);
typedef int (*AccessFn)(const char*, int);
typedef int (*FaccessAtFn)(int, const char*, int, int);
typedef int (*StatFn)(const char*, struct stat*);
typedef int (*Stat64Fn)(const char*, struct stat64*);
typedef int (*FstatFn)(int, struct stat*);
typedef int (*Fstat64Fn)(int, struct stat64*);
typedef int (*FstatAtFn)(int, const char*, struct stat*, int);
typedef int (*FstatAt64Fn)(int, const char*, struct stat64*, int);
typedef int (*StatxFn)(int, const char*, int, unsigned int, struct statx*);
typedef FILE* (*FopenFn)(const char*, const char*);
// The C library declares the address arguments as transparent unions in GNU C.
typedef int (*SocketAddressFn)(int, __CONST_SOCKADDR_ARG, socklen_t);
typedef int (*ListenFn)(int, int);
typedef int (*Accept4Fn)(int, __SOCKADDR_ARG, socklen_t* __restrict, int);
typedef int (*FcloseFn)(FILE*);

// The report is written with raw system calls: they are neither counted nor interposed.
static void WriteReport(const char* ending) {
    // Without QV_FAULT_REPORT nothing is written.
    if (state.report[0] == '\0') {
        return;
    }
    // Room for two short lines plus a fault path of up to kMaxPath bytes.
    char text[3 * kMaxPath];
    int n;
    if (state.faultCall[0] != '\0') {
        n = snprintf(text, sizeof text, "calls %lld\nfault %s %s\n%s", state.calls, state.faultCall,
                     state.faultPath, ending);
    } else {
        n = snprintf(text, sizeof text, "calls %lld\n%s", state.calls, ending);
    }
    if (n < 0) {
        return;
    }
    // snprintf returns the length it would have written, so the length is clamped: a 5000-byte
    // result writes its first 3071 bytes.
    size_t length = (size_t)n < sizeof text ? (size_t)n : sizeof text - 1;
    // O_TRUNC on each write means the file holds only the latest report: running, then failed or
    // killed, then exit.
    long fd =
        syscall(SYS_openat, AT_FDCWD, state.report, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        return;
    }
    const char* p = text;
    // Partial writes are continued, and an error or zero-byte write stops the loop.
    while (length > 0) {
        long written = syscall(SYS_write, fd, p, length);
        if (written <= 0) {
            break;
        }
        p += written;
        length -= (size_t)written;
    }
    syscall(SYS_close, fd);
}

static void Initialise(void) {
    // Runs once, from the constructor or from the first counted call, whichever comes first.
    if (state.initialised) {
        return;
    }
    // Set before the environment is read, so a rejected root leaves counting off for good.
    state.initialised = 1;
    const char* root = getenv("QV_FAULT_ROOT");
    // An absent, empty or too long root leaves rootLength at 0, so UnderRoot and SocketUnderRoot
    // then match nothing.
    if (root == NULL || *root == '\0' || strlen(root) >= kMaxPath) {
        return;
    }
    strcpy(state.root, root);
    state.rootLength = strlen(state.root);
    // Trailing slashes are dropped but a lone "/" stays; "/tmp/box//" becomes "/tmp/box".
    while (state.rootLength > 1 && state.root[state.rootLength - 1] == '/') {
        state.root[--state.rootLength] = '\0';
    }
    const char* at = getenv("QV_FAULT_AT");
    // atoll gives 0 for a missing or non-numeric value, and Count treats 0 or less as never
    // failing.
    state.faultAt = at != NULL ? atoll(at) : 0;
    const char* mode = getenv("QV_FAULT_MODE");
    if (mode != NULL && strcmp(mode, "fail") == 0) {
        state.mode = kModeFail;
    } else if (mode != NULL && strcmp(mode, "kill") == 0) {
        state.mode = kModeKill;
    }
    const char* report = getenv("QV_FAULT_REPORT");
    if (report != NULL && strlen(report) < kMaxPath) {
        strcpy(state.report, report);
    }
}

__attribute__((constructor)) static void OnLoad(void) {
    Initialise();
    // Written at load, so the runner finds a report even when no call is ever counted.
    WriteReport("running\n");
}

__attribute__((destructor)) static void OnUnload(void) {
    // Written at normal exit with the final count, so the runner can tell that QV_FAULT_AT lay
    // past the last call. A killed process never gets here.
    WriteReport("exit\n");
}

static int UnderRoot(const char* path) {
    if (state.rootLength == 0 || path == NULL) {
        return 0;
    }
    if (path[0] != '/') {
        // Every relative path counts, including one such as "../x" that leaves the root.
        return 1;  // relative to the working directory, which is the root
    }
    // With root "/tmp/box", the paths "/tmp/box" and "/tmp/box/a" match but "/tmp/boxer" does not,
    // since the next character must end the path or be "/". With root "/", every absolute path
    // matches.
    return strncmp(path, state.root, state.rootLength) == 0 &&
           (path[state.rootLength] == '\0' || path[state.rootLength] == '/' ||
            state.rootLength == 1);
}

static int Tracked(int fd) {
    return fd >= 0 && fd < kMaxFds && fdPaths[fd][0] != '\0';
}

// Whether a path relative to `dirfd` lies in the sandbox; `where` receives it for the report.
static int UnderRootAt(int dirfd, const char* path, char* where, size_t size) {
    where[0] = '\0';
    if (path == NULL) {
        return 0;
    }
    // An absolute path ignores dirfd, and AT_FDCWD means the working directory, so both cases go
    // through UnderRoot. Any other dirfd counts only when it is itself a tracked sandbox
    // descriptor, and `where` joins the two paths.
    if (path[0] == '/' || dirfd == AT_FDCWD) {
        snprintf(where, size, "%s", path);
        return UnderRoot(path);
    }
    if (Tracked(dirfd)) {
        snprintf(where, size, "%s/%s", fdPaths[dirfd], path);
        return 1;
    }
    return 0;
}

static void Track(int fd, const char* path) {
    if (fd < 0) {
        return;
    }
    // The program is aborted rather than left running with a descriptor whose calls would go
    // uncounted.
    if (fd >= kMaxFds) {
        // Losing track of a descriptor would silently skip its calls.
        static const char message[] = "FaultInject: descriptor number too high to track\n";
        syscall(SYS_write, 2, message, sizeof message - 1);
        abort();
    }
    // An empty path is stored as ".", because an empty entry means untracked.
    snprintf(fdPaths[fd], kMaxPath, "%s", path[0] != '\0' ? path : ".");
}

static void Untrack(int fd) {
    if (fd >= 0 && fd < kMaxFds) {
        // Descriptors outside the table were never tracked and are ignored.
        fdPaths[fd][0] = '\0';
    }
}

// Counts one call in the sandbox. True when this call is the one to fail; in kill mode the
// process ends here.
static int Count(const char* call, const char* path) {
    Initialise();
    // Calls are numbered from 1, so QV_FAULT_AT=1 picks the first sandbox call.
    ++state.calls;
    if (state.faultAt <= 0 || state.calls != state.faultAt || state.mode == kModeNone) {
        return 0;
    }
    // The name and path are recorded before the report is written, so the report names the chosen
    // call.
    snprintf(state.faultCall, sizeof state.faultCall, "%s", call);
    snprintf(state.faultPath, sizeof state.faultPath, "%s", path != NULL ? path : "");
    if (state.mode == kModeKill) {
        // The report is written before the signal so the runner learns at which call the kill
        // came. SIGKILL cannot be caught, and the loop keeps this function from returning until it
        // lands.
        WriteReport("killed\n");
        syscall(SYS_kill, getpid(), SIGKILL);
        for (;;) {
            pause();
        }
    }
    // Only the call numbered QV_FAULT_AT fails; later calls go through and keep counting, so the
    // exit report holds the full total.
    WriteReport("failed\n");
    return 1;
}

static int CountPath(const char* call, const char* path) {
    Initialise();
    // Paths outside the sandbox are neither counted nor failed.
    return UnderRoot(path) && Count(call, path);
}

static int CountAt(const char* call, int dirfd, const char* path) {
    Initialise();
    char where[kMaxPath];
    return UnderRootAt(dirfd, path, where, sizeof where) && Count(call, where);
}

static int CountFd(const char* call, int fd) {
    // Only descriptors opened from sandbox paths, or sandbox sockets, are counted.
    return Tracked(fd) && Count(call, fdPaths[fd]);
}

static int Fail(int error) {
    errno = error;
    return -1;
}

// An open that may create or write fails as access denied; one that only reads, as an I/O
// error.
static int OpenError(int flags) {
    // O_RDONLY is 0, so only an open without any of the three flags gets EIO. O_RDONLY with
    // O_TRUNC also gets EIO.
    return (flags & (O_WRONLY | O_RDWR | O_CREAT)) != 0 ? EACCES : EIO;
}

static mode_t ModeArgument(int flags, va_list args) {
    // The mode argument exists only with O_CREAT or O_TMPFILE. O_TMPFILE includes O_DIRECTORY's
    // bit, so the full mask is compared. The mode is read as int because narrower variadic
    // arguments are promoted to int.
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        return (mode_t)va_arg(args, int);
    }
    return 0;
}

static int AfterOpenAt(int fd, int dirfd, const char* path) {
    char where[kMaxPath];
    // Only a successful open is tracked, so a failed one leaves its number free.
    if (fd >= 0 && UnderRootAt(dirfd, path, where, sizeof where)) {
        Track(fd, where);
    }
    return fd;
}

// ---- opening and closing

int open(const char* path, int flags, ...) {
    // A failed lookup returns -1 with ENOSYS before the call is counted.
    REAL(OpenFn, open);
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    // The count comes before the real call, so a failed open leaves nothing on disk.
    if (CountPath("open", path)) {
        return Fail(OpenError(flags));
    }
    // The mode is always passed, as 0 when absent; the real open reads it only with O_CREAT or
    // O_TMPFILE.
    return AfterOpenAt(real_open(path, flags, mode), AT_FDCWD, path);
}

int open64(const char* path, int flags, ...) {
    REAL(OpenFn, open64);
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (CountPath("open64", path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real_open64(path, flags, mode), AT_FDCWD, path);
}

int __open_2(const char* path, int flags) {
    // The fortified form takes no mode argument.
    REAL(Open2Fn, __open_2);
    if (CountPath("__open_2", path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real___open_2(path, flags), AT_FDCWD, path);
}

int __open64_2(const char* path, int flags) {
    REAL(Open2Fn, __open64_2);
    if (CountPath("__open64_2", path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real___open64_2(path, flags), AT_FDCWD, path);
}

int openat(int dirfd, const char* path, int flags, ...) {
    REAL(OpenAtFn, openat);
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (CountAt("openat", dirfd, path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real_openat(dirfd, path, flags, mode), dirfd, path);
}

int openat64(int dirfd, const char* path, int flags, ...) {
    REAL(OpenAtFn, openat64);
    va_list args;
    va_start(args, flags);
    mode_t mode = ModeArgument(flags, args);
    va_end(args);
    if (CountAt("openat64", dirfd, path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real_openat64(dirfd, path, flags, mode), dirfd, path);
}

int __openat_2(int dirfd, const char* path, int flags) {
    REAL(OpenAt2Fn, __openat_2);
    if (CountAt("__openat_2", dirfd, path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real___openat_2(dirfd, path, flags), dirfd, path);
}

int __openat64_2(int dirfd, const char* path, int flags) {
    REAL(OpenAt2Fn, __openat64_2);
    if (CountAt("__openat64_2", dirfd, path)) {
        return Fail(OpenError(flags));
    }
    return AfterOpenAt(real___openat64_2(dirfd, path, flags), dirfd, path);
}

int creat(const char* path, mode_t mode) {
    REAL(CreatFn, creat);
    if (CountPath("creat", path)) {
        // creat always creates and writes, so it fails as access denied.
        return Fail(EACCES);
    }
    return AfterOpenAt(real_creat(path, mode), AT_FDCWD, path);
}

int creat64(const char* path, mode_t mode) {
    REAL(CreatFn, creat64);
    if (CountPath("creat64", path)) {
        return Fail(EACCES);
    }
    return AfterOpenAt(real_creat64(path, mode), AT_FDCWD, path);
}

int close(int fd) {
    REAL(FdFn, close);
    if (CountFd("close", fd)) {
        // Linux releases the descriptor even when close reports an error; keeping it would
        // keep its lock too, which no real failure does.
        Untrack(fd);
        // The real close still runs and releases the descriptor; its own result is dropped in
        // favour of the injected EIO.
        real_close(fd);
        return Fail(EIO);
    }
    // Untracked whatever the real close returns, so a reused descriptor number starts untracked.
    Untrack(fd);
    return real_close(fd);
}

// A stream cannot be returned in the error convention of the other calls.
FILE* fopen(const char* path, const char* mode) {
    static FopenFn real_fopen;
    if (real_fopen == NULL) {
        void* found = dlsym(RTLD_NEXT, "fopen");
        if (found == NULL) {
            errno = ENOSYS;
            return NULL;
        }
        memcpy(&real_fopen, &found, sizeof found);
    }
    if (CountPath("fopen", path)) {
        // Mode "r" or "rb" fails with EIO, while "r+", "w" or "a" fail with EACCES, matching
        // OpenError for plain opens.
        errno = strchr(mode, 'r') != NULL && strchr(mode, '+') == NULL ? EIO : EACCES;
        return NULL;
    }
    FILE* file = real_fopen(path, mode);
    // The stream's descriptor is tracked under the caller's path, relative or not, so the stream's
    // own reads and writes count.
    if (file != NULL && UnderRoot(path)) {
        Track(fileno(file), path);
    }
    return file;
}

FILE* fopen64(const char* path, const char* mode) {
    static FopenFn real_fopen64;
    if (real_fopen64 == NULL) {
        void* found = dlsym(RTLD_NEXT, "fopen64");
        if (found == NULL) {
            errno = ENOSYS;
            return NULL;
        }
        memcpy(&real_fopen64, &found, sizeof found);
    }
    if (CountPath("fopen64", path)) {
        errno = strchr(mode, 'r') != NULL && strchr(mode, '+') == NULL ? EIO : EACCES;
        return NULL;
    }
    FILE* file = real_fopen64(path, mode);
    if (file != NULL && UnderRoot(path)) {
        Track(fileno(file), path);
    }
    return file;
}

int fclose(FILE* file) {
    REAL(FcloseFn, fclose);
    // A NULL stream gives -1, which is never tracked, and is passed on to the real fclose.
    int fd = file != NULL ? fileno(file) : -1;
    if (CountFd("fclose", fd)) {
        Untrack(fd);
        // The stream is closed even when the failure is injected, as close does with its
        // descriptor.
        real_fclose(file);
        return Fail(EIO);
    }
    Untrack(fd);
    return real_fclose(file);
}

// ---- reading and writing

ssize_t read(int fd, void* buffer, size_t size) {
    REAL(ReadFn, read);
    if (CountFd("read", fd)) {
        // Reads fail with EIO and nothing is read.
        return Fail(EIO);
    }
    return real_read(fd, buffer, size);
}

ssize_t __read_chk(int fd, void* buffer, size_t size, size_t bufferSize) {
    REAL(ReadChkFn, __read_chk);
    if (CountFd("__read_chk", fd)) {
        return Fail(EIO);
    }
    return real___read_chk(fd, buffer, size, bufferSize);
}

ssize_t write(int fd, const void* data, size_t size) {
    REAL(WriteFn, write);
    if (CountFd("write", fd)) {
        // Writes fail with ENOSPC before any byte is written, as on a full disk.
        return Fail(ENOSPC);
    }
    return real_write(fd, data, size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    REAL(PreadFn, pread);
    if (CountFd("pread", fd)) {
        return Fail(EIO);
    }
    return real_pread(fd, buffer, size, offset);
}

ssize_t pread64(int fd, void* buffer, size_t size, off64_t offset) {
    REAL(Pread64Fn, pread64);
    if (CountFd("pread64", fd)) {
        return Fail(EIO);
    }
    return real_pread64(fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
    REAL(PwriteFn, pwrite);
    if (CountFd("pwrite", fd)) {
        // Positional writes fail the same way as write, with nothing written.
        return Fail(ENOSPC);
    }
    return real_pwrite(fd, data, size, offset);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off64_t offset) {
    REAL(Pwrite64Fn, pwrite64);
    if (CountFd("pwrite64", fd)) {
        return Fail(ENOSPC);
    }
    return real_pwrite64(fd, data, size, offset);
}

off_t lseek(int fd, off_t offset, int whence) {
    REAL(LseekFn, lseek);
    if (CountFd("lseek", fd)) {
        // Seeks fail with EIO and the file offset is left unchanged.
        return Fail(EIO);
    }
    return real_lseek(fd, offset, whence);
}

off64_t lseek64(int fd, off64_t offset, int whence) {
    REAL(Lseek64Fn, lseek64);
    if (CountFd("lseek64", fd)) {
        return Fail(EIO);
    }
    return real_lseek64(fd, offset, whence);
}

// ---- descriptor operations

int fsync(int fd) {
    REAL(FdFn, fsync);
    // A failed fsync or fdatasync reports EIO, as when data could not be flushed to disk.
    if (CountFd("fsync", fd)) {
        return Fail(EIO);
    }
    return real_fsync(fd);
}

int fdatasync(int fd) {
    REAL(FdFn, fdatasync);
    if (CountFd("fdatasync", fd)) {
        return Fail(EIO);
    }
    return real_fdatasync(fd);
}

int ftruncate(int fd, off_t length) {
    REAL(FtruncateFn, ftruncate);
    if (CountFd("ftruncate", fd)) {
        // Truncation fails with EIO and the file length stays as it was.
        return Fail(EIO);
    }
    return real_ftruncate(fd, length);
}

int ftruncate64(int fd, off64_t length) {
    REAL(Ftruncate64Fn, ftruncate64);
    if (CountFd("ftruncate64", fd)) {
        return Fail(EIO);
    }
    return real_ftruncate64(fd, length);
}

int fchmod(int fd, mode_t mode) {
    REAL(FchmodFn, fchmod);
    if (CountFd("fchmod", fd)) {
        return Fail(EIO);
    }
    return real_fchmod(fd, mode);
}

int fchown(int fd, uid_t owner, gid_t group) {
    REAL(FchownFn, fchown);
    if (CountFd("fchown", fd)) {
        return Fail(EIO);
    }
    return real_fchown(fd, owner, group);
}

int flock(int fd, int operation) {
    REAL(FlockFn, flock);
    if (CountFd("flock", fd)) {
        // A lock request fails with ENOLCK and no lock is taken.
        return Fail(ENOLCK);
    }
    return real_flock(fd, operation);
}

int fstat(int fd, struct stat* st) {
    REAL(FstatFn, fstat);
    // Descriptor queries are counted only on tracked descriptors; fstat on any other descriptor
    // passes straight through.
    if (CountFd("fstat", fd)) {
        return Fail(EIO);
    }
    return real_fstat(fd, st);
}

int fstat64(int fd, struct stat64* st) {
    REAL(Fstat64Fn, fstat64);
    if (CountFd("fstat64", fd)) {
        return Fail(EIO);
    }
    return real_fstat64(fd, st);
}

// ---- operations on paths

int rename(const char* from, const char* to) {
    REAL(RenameFn, rename);
    // Called directly because UnderRoot is used here without CountPath.
    Initialise();
    // Room for both paths, the arrow and the terminator, so the report shows both ends.
    char both[2 * kMaxPath + 8];
    snprintf(both, sizeof both, "%s -> %s", from, to);
    // Counted when either end lies in the sandbox, so moving a file in or out is one counted call.
    if ((UnderRoot(from) || UnderRoot(to)) && Count("rename", both)) {
        return Fail(EIO);
    }
    return real_rename(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    REAL(RenameAtFn, renameat);
    char where[kMaxPath];
    char other[kMaxPath];
    Initialise();
    int inside = UnderRootAt(fromDir, from, where, sizeof where);
    // The second UnderRootAt always runs, since the first already ran, so both `where` and `other`
    // are filled for the report.
    inside = UnderRootAt(toDir, to, other, sizeof other) || inside;
    char both[2 * kMaxPath + 8];
    snprintf(both, sizeof both, "%s -> %s", where, other);
    if (inside && Count("renameat", both)) {
        return Fail(EIO);
    }
    return real_renameat(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags) {
    REAL(RenameAt2Fn, renameat2);
    char where[kMaxPath];
    char other[kMaxPath];
    Initialise();
    int inside = UnderRootAt(fromDir, from, where, sizeof where);
    inside = UnderRootAt(toDir, to, other, sizeof other) || inside;
    char both[2 * kMaxPath + 8];
    snprintf(both, sizeof both, "%s -> %s", where, other);
    if (inside && Count("renameat2", both)) {
        return Fail(EIO);
    }
    return real_renameat2(fromDir, from, toDir, to, flags);
}

int link(const char* from, const char* to) {
    REAL(LinkFn, link);
    Initialise();
    // Counted when either path is in the sandbox, though the report names only the new link.
    if ((UnderRoot(from) || UnderRoot(to)) && Count("link", to)) {
        return Fail(EIO);
    }
    return real_link(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    REAL(LinkAtFn, linkat);
    char where[kMaxPath];
    char other[kMaxPath];
    Initialise();
    int inside = UnderRootAt(fromDir, from, where, sizeof where);
    inside = UnderRootAt(toDir, to, other, sizeof other) || inside;
    // As with link, only the new link's path goes into the report.
    if (inside && Count("linkat", other)) {
        return Fail(EIO);
    }
    return real_linkat(fromDir, from, toDir, to, flags);
}

int unlink(const char* path) {
    REAL(PathFn, unlink);
    if (CountPath("unlink", path)) {
        return Fail(EIO);
    }
    return real_unlink(path);
}

int unlinkat(int dirfd, const char* path, int flags) {
    REAL(UnlinkAtFn, unlinkat);
    if (CountAt("unlinkat", dirfd, path)) {
        return Fail(EIO);
    }
    return real_unlinkat(dirfd, path, flags);
}

int rmdir(const char* path) {
    REAL(PathFn, rmdir);
    if (CountPath("rmdir", path)) {
        return Fail(EIO);
    }
    return real_rmdir(path);
}

int mkdir(const char* path, mode_t mode) {
    REAL(MkdirFn, mkdir);
    if (CountPath("mkdir", path)) {
        return Fail(EIO);
    }
    return real_mkdir(path, mode);
}

int mkdirat(int dirfd, const char* path, mode_t mode) {
    REAL(MkdirAtFn, mkdirat);
    if (CountAt("mkdirat", dirfd, path)) {
        return Fail(EIO);
    }
    return real_mkdirat(dirfd, path, mode);
}

int chmod(const char* path, mode_t mode) {
    REAL(ChmodFn, chmod);
    if (CountPath("chmod", path)) {
        return Fail(EIO);
    }
    return real_chmod(path, mode);
}

int fchmodat(int dirfd, const char* path, mode_t mode, int flags) {
    REAL(FchmodAtFn, fchmodat);
    if (CountAt("fchmodat", dirfd, path)) {
        return Fail(EIO);
    }
    return real_fchmodat(dirfd, path, mode, flags);
}

int access(const char* path, int how) {
    REAL(AccessFn, access);
    if (CountPath("access", path)) {
        // Path queries fail with EIO, not ENOENT, so the program sees an error instead of a
        // missing file.
        return Fail(EIO);
    }
    return real_access(path, how);
}

int faccessat(int dirfd, const char* path, int how, int flags) {
    REAL(FaccessAtFn, faccessat);
    if (CountAt("faccessat", dirfd, path)) {
        return Fail(EIO);
    }
    return real_faccessat(dirfd, path, how, flags);
}

int stat(const char* path, struct stat* st) {
    REAL(StatFn, stat);
    if (CountPath("stat", path)) {
        return Fail(EIO);
    }
    return real_stat(path, st);
}

int stat64(const char* path, struct stat64* st) {
    REAL(Stat64Fn, stat64);
    if (CountPath("stat64", path)) {
        return Fail(EIO);
    }
    return real_stat64(path, st);
}

int lstat(const char* path, struct stat* st) {
    REAL(StatFn, lstat);
    if (CountPath("lstat", path)) {
        return Fail(EIO);
    }
    return real_lstat(path, st);
}

int lstat64(const char* path, struct stat64* st) {
    REAL(Stat64Fn, lstat64);
    if (CountPath("lstat64", path)) {
        return Fail(EIO);
    }
    return real_lstat64(path, st);
}

// fstatat with an empty path and AT_EMPTY_PATH asks about the descriptor itself.
static int CountStatAt(const char* call, int dirfd, const char* path, int flags) {
    // An empty path with AT_EMPTY_PATH refers to dirfd itself, which is counted only if tracked.
    // Otherwise dirfd and path resolve as for any *at call.
    if ((flags & AT_EMPTY_PATH) != 0 && path != NULL && path[0] == '\0') {
        return CountFd(call, dirfd);
    }
    return CountAt(call, dirfd, path);
}

int fstatat(int dirfd, const char* path, struct stat* st, int flags) {
    REAL(FstatAtFn, fstatat);
    if (CountStatAt("fstatat", dirfd, path, flags)) {
        return Fail(EIO);
    }
    return real_fstatat(dirfd, path, st, flags);
}

int fstatat64(int dirfd, const char* path, struct stat64* st, int flags) {
    REAL(FstatAt64Fn, fstatat64);
    if (CountStatAt("fstatat64", dirfd, path, flags)) {
        return Fail(EIO);
    }
    return real_fstatat64(dirfd, path, st, flags);
}

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* st) {
    REAL(StatxFn, statx);
    // statx takes its AT_ flags before the mask, and they go through the same empty-path test.
    if (CountStatAt("statx", dirfd, path, flags)) {
        return Fail(EIO);
    }
    return real_statx(dirfd, path, flags, mask, st);
}

// ---- the single-instance guard's sockets

// Whether `address` is a Unix socket name that carries the root; `where` receives the name,
// an abstract one with "@" in place of its leading 0 byte.
static int SocketUnderRoot(const struct sockaddr* address, socklen_t length, char* where,
                           size_t size) {
    // Needed because bind and connect do not go through the Count* helpers that initialise.
    Initialise();
    where[0] = '\0';
    // Only AF_UNIX addresses long enough to hold at least one name byte qualify.
    if (state.rootLength == 0 || address == NULL || address->sa_family != AF_UNIX ||
        length <= offsetof(struct sockaddr_un, sun_path)) {
        return 0;
    }
    const char* name = ((const struct sockaddr_un*)(const void*)address)->sun_path;
    // The name length comes from the address length, not from a terminator, because an abstract
    // name starts with a 0 byte and need not end in one. It is cut to fit `where`.
    size_t nameLength = length - offsetof(struct sockaddr_un, sun_path);
    if (nameLength >= size) {
        nameLength = size - 1;
    }
    memcpy(where, name, nameLength);
    where[nameLength] = '\0';
    // Only the leading 0 becomes "@". A later 0 byte inside the name ends the C string and hides
    // what follows from strstr.
    if (nameLength > 0 && where[0] == '\0') {
        where[0] = '@';
    }
    // The root may appear anywhere in the name, not only at its start.
    return strstr(where, state.root) != NULL;
}

int bind(int fd, __CONST_SOCKADDR_ARG address, socklen_t length) {
    REAL(SocketAddressFn, bind);
    char where[kMaxPath];
    // Sockets whose names do not carry the root pass through uncounted and untracked.
    if (!SocketUnderRoot(address.__sockaddr__, length, where, sizeof where)) {
        return real_bind(fd, address, length);
    }
    // A failed bind reports EADDRINUSE, as when the name is already bound.
    if (Count("bind", where)) {
        return Fail(EADDRINUSE);
    }
    int result = real_bind(fd, address, length);
    // Tracked only after a successful bind, so listen and accept4 on this socket are then counted.
    if (result == 0) {
        Track(fd, where);
    }
    return result;
}

int connect(int fd, __CONST_SOCKADDR_ARG address, socklen_t length) {
    REAL(SocketAddressFn, connect);
    char where[kMaxPath];
    if (!SocketUnderRoot(address.__sockaddr__, length, where, sizeof where)) {
        return real_connect(fd, address, length);
    }
    if (Count("connect", where)) {
        // A failed connect reports ECONNREFUSED, as when no one listens on the name.
        return Fail(ECONNREFUSED);
    }
    int result = real_connect(fd, address, length);
    if (result == 0) {
        // A connected socket is tracked under its name, so the exchange over it is counted.
        Track(fd, where);
    }
    return result;
}

int listen(int fd, int backlog) {
    REAL(ListenFn, listen);
    if (CountFd("listen", fd)) {
        return Fail(EADDRINUSE);
    }
    return real_listen(fd, backlog);
}

int accept4(int fd, __SOCKADDR_ARG address, socklen_t* __restrict length, int flags) {
    REAL(Accept4Fn, accept4);
    if (CountFd("accept4", fd)) {
        // A failed accept reports ECONNABORTED and no connection is taken.
        return Fail(ECONNABORTED);
    }
    int accepted = real_accept4(fd, address, length, flags);
    // A connection accepted on a tracked listening socket is tracked under the same name, so reads
    // and writes on it count.
    if (accepted >= 0 && Tracked(fd)) {
        Track(accepted, fdPaths[fd]);
    }
    return accepted;
}

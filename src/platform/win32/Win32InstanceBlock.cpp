#include <windows.h>

#include <cstring>

#include "platform/InstanceBlock.h"
#include "platform/win32/BringForward.h"

namespace qv {
namespace {

constexpr DWORD kBlockSize = 4;

// A mapped view of a block's 4 bytes, unmapped when it goes.
class BlockView {
public:
    explicit BlockView(HANDLE mapping)
        : data(MapViewOfFile(mapping, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kBlockSize)) {}
    ~BlockView() {
        if (data != nullptr) {
            UnmapViewOfFile(data);
        }
    }
    BlockView(const BlockView&) = delete;
    BlockView& operator=(const BlockView&) = delete;
    void* Data() const { return data; }

private:
    void* data;
};

// A handle closed when it goes; null and INVALID_HANDLE_VALUE stand for none.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle(handle) {}
    ~Handle() {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE Get() const { return handle; }
    HANDLE Release() {
        HANDLE released = handle;
        handle = nullptr;
        return released;
    }
    bool Valid() const { return handle != nullptr && handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle;
};

// A block: the held lock file (this copy's own block) or none (a running copy's), and the
// mapping that carries the window (none when someone else made a mapping of that name).
class Win32InstanceBlock : public InstanceBlock {
public:
    Win32InstanceBlock(HANDLE lock, HANDLE mapping) : lock(lock), mapping(mapping) {}

    bool StoreWindow(uintptr_t window) override {
        if (!mapping.Valid()) {
            return lock.Valid();  // nothing to publish; the lock still keeps others out
        }
        BlockView view(mapping.Get());
        if (view.Data() == nullptr) {
            return false;
        }
        // Window handles fit 32 bits on 64-bit Windows too, so 32-bit and 64-bit copies of
        // the program understand each other's block.
        uint32_t stored = static_cast<uint32_t>(window);
        std::memcpy(view.Data(), &stored, sizeof stored);
        return true;
    }

    std::optional<uintptr_t> ActivateWindow() override {
        if (!mapping.Valid()) {
            return std::nullopt;
        }
        BlockView view(mapping.Get());
        if (view.Data() == nullptr) {
            return std::nullopt;
        }
        uint32_t stored = 0;
        std::memcpy(&stored, view.Data(), sizeof stored);
        // Sign-extended, as LongToHandle widens a 32-bit handle.
        HWND window = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(stored)));
        // 0 while the running copy has no window yet; a stale handle once it is closing.
        if (window != nullptr && IsWindow(window)) {
            // The running copy brings its own window forward: this start, in front now, lets
            // it take the foreground.
            DWORD processId = 0;
            GetWindowThreadProcessId(window, &processId);
            AllowSetForegroundWindow(processId);
            DWORD_PTR answer = 0;
            const bool answered =
                SendMessageTimeoutA(window, BringForwardMessage(), 0, 0,
                                    SMTO_ABORTIFHUNG | SMTO_BLOCK, 5000, &answer) != 0 &&
                static_cast<LRESULT>(answer) == kBringForwardAnswer;
            if (!answered) {
                // A copy that does not know the message: its window in front, if it shows.
                HWND popup = GetLastActivePopup(window);
                if (IsIconic(window)) {
                    ShowWindow(window, SW_RESTORE);
                }
                HWND front = popup != nullptr ? popup : window;
                if (IsWindowVisible(front)) {
                    SetForegroundWindow(front);
                }
            }
        }
        return reinterpret_cast<uintptr_t>(window);
    }

private:
    Handle lock;  // declared first, so it is let go last
    Handle mapping;
};

// The lock file opened without sharing: while one copy holds it, no other open of it
// succeeds, whatever session or name space the other copy runs in.
HANDLE OpenLock(const std::string& path, DWORD disposition) {
    return CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

class Win32InstanceBlocks : public InstanceBlocks {
public:
    // The lock's path is mapped when first asked for: mapping makes a sandbox's settings
    // folder, which must not happen before the start has checked its rights.
    explicit Win32InstanceBlocks(const PathMap& paths) : paths(paths) {}

    std::unique_ptr<InstanceBlock> Open(const std::string& name) override {
        {
            Handle lock(OpenLock(paths.Map(kInstanceLockPath), OPEN_EXISTING));
            if (lock.Valid() || GetLastError() != ERROR_SHARING_VIOLATION) {
                return nullptr;  // nobody holds it
            }
        }
        // A copy runs: the mapping only serves to bring it forward.
        return std::make_unique<Win32InstanceBlock>(
            nullptr, OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name.c_str()));
    }

    std::unique_ptr<InstanceBlock> Create(const std::string& name) override {
        Handle lock(OpenLock(paths.Map(kInstanceLockPath), OPEN_ALWAYS));
        if (!lock.Valid()) {
            return nullptr;
        }
        SetLastError(ERROR_SUCCESS);  // the open above may have left ERROR_ALREADY_EXISTS
        HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                            kBlockSize, name.c_str());
        // A mapping of that name that is not ours (made by someone else first) is not ours to
        // write: this copy runs without the bring-forward, still holding the lock.
        if (mapping != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(mapping);
            mapping = nullptr;
        }
        return std::make_unique<Win32InstanceBlock>(lock.Release(), mapping);
    }

private:
    PathMap paths;
};

}  // namespace

std::unique_ptr<InstanceBlocks> CreateInstanceBlocks(const PathMap& paths) {
    return std::make_unique<Win32InstanceBlocks>(paths);
}

}  // namespace qv

/*
 * Resolves a name to its distinct numeric addresses with getaddrinfo, and runs work on a detached
 * thread that owns its task. Resolve wraps each lookup in its own WSAStartup and WSACleanup, so it
 * can run on any thread, including one started by RunDetached, whatever other threads do with the
 * library.
 */
#include <winsock2.h>
// After winsock2.h, which it needs.
#include <windows.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <memory>

#include "platform/NameResolver.h"

namespace qv {
namespace {

class Win32NameResolver : public NameResolver {
public:
    NameLookup Resolve(const std::string& name) override {
        NameLookup lookup;
        // Each lookup holds the sockets library for itself: a thread that outlives its
        // window must not find it closed.
        WSADATA data;
        int started = WSAStartup(MAKEWORD(2, 2), &data);
        if (started != 0) {
            // The startup error becomes the code; the outcome is left at its default.
            lookup.code = started;
            return lookup;
        }
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;  // every family, and no AI_ADDRCONFIG (see the POSIX one)
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found);
        if (rc != 0) {
            lookup.code = rc;
            // Host-not-found and no-data mean the name has no address; any other error is Failed.
            // Cleanup runs on this path too.
            lookup.outcome = rc == WSAHOST_NOT_FOUND || rc == WSANO_DATA
                                 ? NameLookup::Outcome::NoSuchName
                                 : NameLookup::Outcome::Failed;
            WSACleanup();
            return lookup;
        }
        for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
            char text[NI_MAXHOST] = {};
            // Each address is turned back into numeric text, with no reverse lookup; one that
            // cannot be formatted is skipped. The find keeps each text once, in first-seen order.
            if (getnameinfo(at->ai_addr, static_cast<socklen_t>(at->ai_addrlen), text, sizeof text,
                            nullptr, 0, NI_NUMERICHOST) != 0) {
                continue;
            }
            if (std::find(lookup.addresses.begin(), lookup.addresses.end(), text) ==
                lookup.addresses.end()) {
                lookup.addresses.emplace_back(text);
            }
        }
        freeaddrinfo(found);
        WSACleanup();
        // No entry came back or none could be formatted: NoSuchName.
        lookup.outcome =
            lookup.addresses.empty() ? NameLookup::Outcome::NoSuchName : NameLookup::Outcome::Found;
        return lookup;
    }
};

}  // namespace

namespace {

DWORD WINAPI RunOwned(void* data) {
    // The unique_ptr takes the task that RunDetached allocated and deletes it once the task
    // returns.
    std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(data));
    (*run)();
    return 0;
}

}  // namespace

bool RunDetached(std::function<void()> work) {
    // The task moves to the heap so it outlives this call. The new thread owns it, and it is
    // deleted here only when the thread never started.
    auto* owned = new std::function<void()>(std::move(work));
    HANDLE thread = CreateThread(nullptr, 0, RunOwned, owned, 0, nullptr);
    if (thread == nullptr) {
        delete owned;
        return false;
    }
    CloseHandle(thread);  // nobody waits for it
    return true;
}

std::shared_ptr<NameResolver> CreateNameResolver() {
    return std::make_shared<Win32NameResolver>();
}

}  // namespace qv

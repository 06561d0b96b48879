/*
 * Resolves a host name to its distinct numeric address strings with getaddrinfo, and starts
 * detached threads for work callers hand off. Resolve maps lookup errors meaning the name has no
 * addresses to NoSuchName and any other error to Failed, keeping the raw code. On success each
 * address is turned to text with getnameinfo and added once, in the order getaddrinfo returns
 * them.
 */
#include <netdb.h>
#include <pthread.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

#include "platform/NameResolver.h"

namespace qv {
namespace {

class PosixNameResolver : public NameResolver {
public:
    NameLookup Resolve(const std::string& name) override {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;      // every family, and no AI_ADDRCONFIG: a hosts line for
                                          // "::" counts on a machine without IPv6 too
        hints.ai_socktype = SOCK_STREAM;  // one entry per address
        addrinfo* found = nullptr;
        NameLookup lookup;
        int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
        if (rc != 0) {
            lookup.code = rc;
            // EAI_NODATA and EAI_ADDRFAMILY are not defined on every system, so each is tested
            // only where the headers declare it.
            lookup.outcome = rc == EAI_NONAME
#ifdef EAI_NODATA
                                     || rc == EAI_NODATA
#endif
#ifdef EAI_ADDRFAMILY
                                     || rc == EAI_ADDRFAMILY
#endif
                                 ? NameLookup::Outcome::NoSuchName
                                 : NameLookup::Outcome::Failed;
            return lookup;
        }
        for (addrinfo* at = found; at != nullptr; at = at->ai_next) {
            char text[NI_MAXHOST] = {};
            if (::getnameinfo(at->ai_addr, at->ai_addrlen, text, sizeof text, nullptr, 0,
                              NI_NUMERICHOST) != 0) {
                continue;
            }
            if (std::find(lookup.addresses.begin(), lookup.addresses.end(), text) ==
                lookup.addresses.end()) {
                lookup.addresses.emplace_back(text);
            }
        }
        ::freeaddrinfo(found);
        // Addresses getnameinfo could not render are dropped, so a name whose every address failed
        // is reported as not found.
        lookup.outcome =
            lookup.addresses.empty() ? NameLookup::Outcome::NoSuchName : NameLookup::Outcome::Found;
        return lookup;
    }
};

}  // namespace

bool RunDetached(std::function<void()> work) {
    // The function object lives on the heap so it outlives this call; the new thread takes it over
    // through a unique_ptr, and each failure before the thread exists deletes it here.
    auto* owned = new std::function<void()>(std::move(work));
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0) {
        delete owned;
        return false;
    }
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    pthread_t thread;
    int rc = pthread_create(
        &thread, &attributes,
        [](void* data) -> void* {
            std::unique_ptr<std::function<void()>> run(static_cast<std::function<void()>*>(data));
            (*run)();
            return nullptr;
        },
        owned);
    pthread_attr_destroy(&attributes);
    if (rc != 0) {
        delete owned;
        return false;
    }
    return true;
}

std::shared_ptr<NameResolver> CreateNameResolver() {
    return std::make_shared<PosixNameResolver>();
}

}  // namespace qv

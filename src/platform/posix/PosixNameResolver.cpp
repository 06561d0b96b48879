#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>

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
        lookup.outcome =
            lookup.addresses.empty() ? NameLookup::Outcome::NoSuchName : NameLookup::Outcome::Found;
        return lookup;
    }
};

}  // namespace

std::shared_ptr<NameResolver> CreateNameResolver() {
    return std::make_shared<PosixNameResolver>();
}

}  // namespace qv

/*
 * Empties the system's DNS Client cache through a function found at run time in dnsapi.dll, and
 * reports one NameCacheClearing for it. When the paths are not the machine's, a class that clears
 * nothing and reports nothing is used instead.
 */
#include <windows.h>

#include "platform/NameCaches.h"

namespace qv {
namespace {

// The DNS Client's cache. DnsFlushResolverCache is not in MinGW's import library and not
// documented: it is looked up when it is needed.
class Win32NameCaches : public NameCaches {
public:
    std::vector<NameCacheClearing> ClearAll() override {
        // Only failures set result and code; a successful flush leaves them at NameCacheClearing's
        // defaults.
        NameCacheClearing clearing;
        clearing.cache = "DNS Client";
        HMODULE dnsapi = LoadLibraryA("dnsapi.dll");
        if (dnsapi == nullptr) {
            // The library cannot be loaded, so the flush never starts; the system code says why.
            clearing.result = NameCacheClearing::Result::NotStarted;
            clearing.code = static_cast<int>(GetLastError());
            return {clearing};
        }
        using FlushFunction = BOOL(WINAPI*)();
        auto flush = reinterpret_cast<FlushFunction>(
            reinterpret_cast<void*>(GetProcAddress(dnsapi, "DnsFlushResolverCache")));
        if (flush == nullptr) {
            clearing.result = NameCacheClearing::Result::NotStarted;
            clearing.code = static_cast<int>(GetLastError());
        } else if (!flush()) {
            clearing.result = NameCacheClearing::Result::Failed;
            clearing.code = static_cast<int>(GetLastError());
        }
        // Freed only after the flush has run, since the function pointer lives in the library.
        FreeLibrary(dnsapi);
        return {clearing};
    }
};

class NoNameCaches : public NameCaches {
public:
    std::vector<NameCacheClearing> ClearAll() override { return {}; }
};

}  // namespace

// machine comes from the PathMap's IsMachine in Win32Platform; otherwise no cache is touched.
std::unique_ptr<NameCaches> CreateNameCaches(bool machine) {
    if (!machine) {
        return std::make_unique<NoNameCaches>();
    }
    return std::make_unique<Win32NameCaches>();
}

}  // namespace qv

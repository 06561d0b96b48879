#include <mutex>

#include "platform/NameResolver.h"

namespace qv {
namespace {

class SharedLookup : public PendingLookup {
public:
    bool Ready() const override {
        std::lock_guard<std::mutex> hold(lock);
        return ready;
    }
    NameLookup Result() const override {
        std::lock_guard<std::mutex> hold(lock);
        return result;
    }
    void Answer(NameLookup answer) {
        std::lock_guard<std::mutex> hold(lock);
        result = std::move(answer);
        ready = true;
    }

private:
    mutable std::mutex lock;
    bool ready = false;
    NameLookup result;
};

}  // namespace

std::shared_ptr<PendingLookup> StartLookup(std::shared_ptr<NameResolver> resolver,
                                           const std::string& name) {
    if (!resolver) {
        return nullptr;
    }
    auto shared = std::make_shared<SharedLookup>();
    // The thread owns a share of everything it uses: a resolver that never answers keeps only
    // these alive, whoever stopped waiting for it.
    if (!RunDetached([shared, resolver, name] { shared->Answer(resolver->Resolve(name)); })) {
        return nullptr;
    }
    return shared;
}

}  // namespace qv

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

// What the system's resolver said about one name.
struct NameLookup {
    enum class Outcome {
        Found,       // `addresses` holds at least one address
        NoSuchName,  // the name service knows no address for the name
        Failed,      // no answer: the service failed or could not be reached (`code`)
    };
    Outcome outcome = Outcome::Failed;
    // Every address of every family, numeric, in the resolver's order (the order a connection
    // tries them), each once.
    std::vector<std::string> addresses;
    int code = 0;  // the system's error code, when it failed
};

// The system's resolver: the hosts file and the name service, as every program on the
// machine sees them.
class NameResolver {
public:
    virtual ~NameResolver() = default;
    // Asks for every address of `name` and waits for the answer, however long that takes.
    virtual NameLookup Resolve(const std::string& name) = 0;
};

// This build's resolver (getaddrinfo, all families).
std::shared_ptr<NameResolver> CreateNameResolver();

// A lookup that runs on a thread of its own. Whoever started it may stop waiting and drop
// it at any time: the thread keeps the resolver and the result alive until it ends, and
// touches nothing else.
class PendingLookup {
public:
    virtual ~PendingLookup() = default;
    // The answer has come.
    virtual bool Ready() const = 0;
    // The answer; only once Ready.
    virtual NameLookup Result() const = 0;
};

// Runs `work` on a new thread that nobody waits for; false when no thread could be started.
bool RunDetached(std::function<void()> work);

// Starts asking `resolver` about `name` on a new thread. Nothing when no thread could be
// started.
std::shared_ptr<PendingLookup> StartLookup(std::shared_ptr<NameResolver> resolver,
                                           const std::string& name);

}  // namespace qv

/*
 * Answers name lookups from a table the test fills, and can make every lookup block until
 * released. Set, SetFailure and SetLookup store the answers; Resolve records each name asked,
 * waits while held, then returns the stored answer or NoSuchName. One mutex guards all the state,
 * so a test thread can inspect Asked and call Release while another thread is blocked in Resolve.
 */
#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/NameResolver.h"

namespace qv::test {

// A resolver that answers from a table: a name it does not hold has no such name. While held,
// it answers nothing until released, as a name service that is down.
class FakeNameResolver : public NameResolver {
public:
    NameLookup Resolve(const std::string& name) override {
        std::unique_lock<std::mutex> lock(mutex);
        asked.push_back(name);
        // The wait gives up the mutex while blocked, so Set, Asked and Release still run. The name
        // is recorded before the wait, so a held lookup already shows in Asked.
        released.wait(lock, [this] { return !holding; });
        auto found = answers.find(name);
        if (found != answers.end()) {
            return found->second;
        }
        NameLookup none;
        none.outcome = NameLookup::Outcome::NoSuchName;
        return none;
    }

    void Set(const std::string& name, std::vector<std::string> addresses) {
        NameLookup lookup;
        lookup.outcome = NameLookup::Outcome::Found;
        lookup.addresses = std::move(addresses);
        SetLookup(name, lookup);
    }
    void SetFailure(const std::string& name, int code) {
        NameLookup lookup;
        lookup.outcome = NameLookup::Outcome::Failed;
        lookup.code = code;
        SetLookup(name, lookup);
    }
    // A later answer for the same name replaces the earlier one.
    void SetLookup(const std::string& name, const NameLookup& lookup) {
        std::lock_guard<std::mutex> lock(mutex);
        answers[name] = lookup;
    }
    void Hold() {
        std::lock_guard<std::mutex> lock(mutex);
        holding = true;
    }
    // The flag is cleared under the lock before notifying, so each waiter's predicate sees it;
    // notify_all wakes every held lookup at once.
    void Release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            holding = false;
        }
        released.notify_all();
    }
    std::vector<std::string> Asked() {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }

private:
    std::mutex mutex;
    std::condition_variable released;
    bool holding = false;
    std::map<std::string, NameLookup> answers;
    std::vector<std::string> asked;
};

}  // namespace qv::test

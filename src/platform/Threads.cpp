#include "platform/Threads.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/NameResolver.h"

namespace qv {

void RunBeside(const std::function<void()>& beside, const std::function<void()>& here) {
    // The thread shares the latch, so it may signal after this function has stopped waiting
    // on it; it never outlives the wait for `beside`, which is on this thread's stack.
    struct Latch {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };
    auto latch = std::make_shared<Latch>();
    const std::function<void()>* work = &beside;
    if (!RunDetached([latch, work] {
            (*work)();
            std::lock_guard<std::mutex> lock(latch->mutex);
            latch->done = true;
            latch->ended.notify_one();
        })) {
        beside();
        here();
        return;
    }
    here();
    std::unique_lock<std::mutex> lock(latch->mutex);
    latch->ended.wait(lock, [&] { return latch->done; });
}

}  // namespace qv

#pragma once

#include <functional>

namespace qv {

// Runs `beside` on a thread of its own and `here` on this one at the same time, and returns
// once both have ended: work split in two for a machine with two cores or more. Both run
// here, one after the other, when no thread can be started. Neither may throw.
void RunBeside(const std::function<void()>& beside, const std::function<void()>& here);

}  // namespace qv

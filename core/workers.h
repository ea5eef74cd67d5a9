// Work spread over the machine's cores: a number of workers, each told its index, all joined
// before the call returns.
#pragma once

#include <functional>

namespace zd {

// The cores of the machine (at least 1).
unsigned HardwareThreads();

// Runs work(0) .. work(workers - 1) at once, each on a thread of its own (the last on the
// calling thread), and returns when all have finished. workers 0 or 1: work(0) on this thread.
void RunWorkers(unsigned workers, const std::function<void(unsigned worker)>& work);

}  // namespace zd

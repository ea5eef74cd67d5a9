/*
 * Spreads a worker function over a given number of std::threads, with the calling thread taking
 * the last index, and reports the machine's core count.
 */
#include "core/workers.h"

#include <thread>
#include <vector>

namespace zd {

unsigned HardwareThreads() {
    const unsigned n = std::thread::hardware_concurrency();
    // hardware_concurrency returns 0 when it cannot tell.
    return n == 0 ? 1 : n;
}

void RunWorkers(unsigned workers, const std::function<void(unsigned worker)>& work) {
    if (workers <= 1) {
        work(0);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (unsigned t = 0; t + 1 < workers; ++t) pool.emplace_back(work, t);
    work(workers - 1);
    for (std::thread& t : pool) t.join();
}

}  // namespace zd

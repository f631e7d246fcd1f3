/*
 * Counts the processors the scheduler may run this process on, asking for its affinity mask first.
 */
#include "Processors.h"

#include <sched.h>

#include <algorithm>
#include <thread>

namespace pupitre::service {

std::size_t Processors::usable() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    std::size_t count = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? std::size_t(CPU_COUNT(&allowed))
                                                                           : std::size_t(std::thread::hardware_concurrency());
    // `hardware_concurrency` may answer 0 when it cannot tell.
    return std::max<std::size_t>(count, 1);
}

} // namespace pupitre::service

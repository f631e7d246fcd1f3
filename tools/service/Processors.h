#pragma once

#include <cstddef>

namespace pupitre::service {

// What the machine lends this process.
class Processors {
public:
    // The processors this process may run on (its affinity, as taskset or a container sets it),
    // at least one.
    static std::size_t usable();
};

} // namespace pupitre::service

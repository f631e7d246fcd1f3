#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace pupitre::demo {

// Reads the simulated home's log (one JSON line per event) and tells, in arrival order and per
// device, what the devices received.
class DeviceLogSummary {
public:
    struct Reception {
        long long time = 0;
        std::string device;
        std::string what; // "POST /keypress {...}", a line of text, or hexadecimal bytes
    };

    // Lines that are not JSON or not receptions are skipped.
    void read(std::istream& log);
    void write(std::ostream& out) const;

    const std::vector<Reception>& receptions() const { return receptions_; }

    // Printable text as it stands (CR and LF shown as \r and \n), anything else in hexadecimal;
    // cut to a width that fits one line.
    static std::string shown(const std::string& bytes, std::size_t width = 72);

private:
    std::vector<Reception> receptions_;
};

} // namespace pupitre::demo

#include "DeviceLogSummary.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <iomanip>

namespace pupitre::demo {

using nlohmann::json;

std::string DeviceLogSummary::shown(const std::string& bytes, std::size_t width) {
    // An eISCP frame: its message after the header, whose size the header gives.
    if (bytes.size() > 16 && bytes.compare(0, 4, "ISCP") == 0) {
        std::size_t header = 0;
        for (int i = 4; i < 8; ++i) header = header << 8 | static_cast<unsigned char>(bytes[std::size_t(i)]);
        if (header >= 16 && header < bytes.size()) return "eISCP " + shown(bytes.substr(header), width - 6);
    }
    bool printable = std::all_of(bytes.begin(), bytes.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u >= 0x20 || c == '\r' || c == '\n';
    });
    std::string text;
    if (printable) {
        for (char c : bytes) text += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    } else {
        char hex[4];
        for (char c : bytes) {
            std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(c));
            text += hex;
        }
        text = "hex " + text;
    }
    if (text.size() > width) text = text.substr(0, width - 3) + "...";
    return text;
}

void DeviceLogSummary::read(std::istream& log) {
    std::string line;
    while (std::getline(log, line)) {
        json event = json::parse(line, nullptr, false);
        if (!event.is_object() || event.value("event", "") != "receive") continue;
        Reception r;
        r.time = event.value("time", 0LL);
        r.device = event.value("device", "");
        std::string body = event.value("text", "");
        if (event.contains("method"))
            r.what = event.value("method", "") + " " + event.value("path", "") + (body.empty() ? "" : " " + shown(body, 48));
        else
            r.what = shown(body);
        receptions_.push_back(std::move(r));
    }
}

void DeviceLogSummary::write(std::ostream& out) const {
    if (receptions_.empty()) {
        out << "The simulated devices received nothing.\n";
        return;
    }
    out << "What the simulated devices received, in order:\n";
    long long first = receptions_.front().time;
    std::map<std::string, int> counts;
    for (const Reception& r : receptions_) {
        out << "  +" << std::fixed << std::setprecision(3) << double(r.time - first) / 1000 << " s  " << std::left
            << std::setw(12) << r.device << " " << r.what << "\n";
        ++counts[r.device];
    }
    out << "Per device:\n";
    for (const auto& [device, count] : counts) out << "  " << std::left << std::setw(12) << device << " " << count << "\n";
}

} // namespace pupitre::demo

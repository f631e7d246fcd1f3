#pragma once

#include <optional>
#include <string>

namespace pupitre::service {

// The panel's two grids of named positions: the remote grid of the per-equipment pages
// ("mcX1", "mcA1" … "mcK13") and the fine grid of the single remote ("mcA1" … "mcAE71").
// The service checks edit requests against the first and gives every placed action the
// coordinates of its position.
class RemoteGrid {
public:
    struct Point {
        std::string x; // decimal text, as the panel's grid writes it ("344.95")
        std::string y;
    };
    static std::optional<Point> remote(const std::string& position);
    static std::optional<Point> fine(const std::string& position);
};

} // namespace pupitre::service

/*
 * Adds the root state to the stage's JSON tree and serialises it with two-space indents.
 */
#include "automation/TreeDump.h"

#include <nlohmann/json.hpp>

namespace pupitre {

std::string TreeDump::text(const display::Stage& stage, const std::string& state) {
    nlohmann::json tree = stage.dump();
    tree["state"] = state;
    return tree.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace pupitre

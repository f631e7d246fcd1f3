#pragma once

#include "QueryText.h"

#include <string>

namespace pupitre::service {

// One decoded request to an endpoint: "Salle.php?Cmde=fgetAll&KMembre=…".
struct Call {
    std::string endpoint;
    std::string command;
    QueryText::Keys keys;
    // The client's address ("" when unknown).
    std::string peer = {};

    bool has(const std::string& key) const { return keys.count(key) != 0; }
    std::string value(const std::string& key) const {
        auto it = keys.find(key);
        return it == keys.end() ? std::string() : it->second;
    }
};

} // namespace pupitre::service

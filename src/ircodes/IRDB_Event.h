#pragma once

#include <functional>
#include <string>

namespace pupitre {

// What the IR database client tells its listener: the kind of answer that has arrived (the
// listener then reads it through the client) and a text, always "" here. A copy carries the same
// values.
struct IRDB_Event {
    static constexpr const char* API_KEY_RETURNED = "API_KEY_RETURNED";
    static constexpr const char* BRANDS_RETURNED = "BRANDS_RETURNED";
    static constexpr const char* DEVICE_TYPES_RETURNED = "DEVICE_TYPES_RETURNED";
    static constexpr const char* MODELS_RETURNED = "MODELS_RETURNED";
    static constexpr const char* FUNCTIONS_RETURNED = "FUNCTIONS_RETURNED";
    static constexpr const char* CODES_RETURNED = "CODES_RETURNED";
    static constexpr const char* ERROR_RETURNED = "ERROR_RETURNED";

    explicit IRDB_Event(std::string type, std::string IRDB_Response = {})
        : type(std::move(type)), IRDB_Response(std::move(IRDB_Response)) {}

    std::string type;
    std::string IRDB_Response;
    bool bubbles = true;
    bool cancelable = false;
};

using IRDB_Listener = std::function<void(const IRDB_Event&)>;

} // namespace pupitre

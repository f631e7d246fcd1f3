/*
 * Reads typed members out of a JSON object through calls that can be chained. Each reader looks
 * its member up, checks the type and writes the caller's variable only if the check passes. The
 * first fault is kept and makes later lookups return nothing, so a caller can read everything and
 * test ok() once at the end.
 */
#include "ConfigFields.h"

namespace pupitre::homesim {

// Only a reference to the object is kept, so the JSON must outlive this reader.
ConfigFields::ConfigFields(const nlohmann::json& object, std::string where)
    : object_(object), where_(std::move(where)) {
    if (!object_.is_object()) fail("must be a JSON object");
}

// Null covers both an absent member and an earlier error; the readers treat the two alike and
// leave the value untouched.
const nlohmann::json* ConfigFields::member(const char* key) const {
    if (!ok() || !object_.is_object()) return nullptr;
    auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

bool ConfigFields::has(const char* key) const {
    return object_.is_object() && object_.contains(key);
}

void ConfigFields::fail(const std::string& message) {
    // A later fault does not replace the first one.
    if (ok()) error_ = where_ + ": " + message;
}

void ConfigFields::adopt(const ConfigFields& nested) {
    // A nested reader without error hands over an empty text, which leaves this one ok.
    if (ok()) error_ = nested.error();
}

ConfigFields& ConfigFields::integer(const char* key, long long minimum, long long maximum,
                                    long long& value) {
    const nlohmann::json* found = member(key);
    if (!found) return *this;
    // The type is tested before the conversion, so 3.0 is refused as well as "3". Both bounds are
    // allowed values.
    if (!found->is_number_integer() || found->get<long long>() < minimum ||
        found->get<long long>() > maximum) {
        fail('"' + std::string(key) + "\" must be an integer from " + std::to_string(minimum) +
             " to " + std::to_string(maximum));
        return *this;
    }
    value = found->get<long long>();
    return *this;
}

ConfigFields& ConfigFields::text(const char* key, std::string& value) {
    const nlohmann::json* found = member(key);
    if (!found) return *this;
    if (!found->is_string()) {
        fail('"' + std::string(key) + "\" must be a text");
        return *this;
    }
    value = found->get<std::string>();
    return *this;
}

ConfigFields& ConfigFields::flag(const char* key, bool& value) {
    const nlohmann::json* found = member(key);
    if (!found) return *this;
    if (!found->is_boolean()) {
        fail('"' + std::string(key) + "\" must be true or false");
        return *this;
    }
    value = found->get<bool>();
    return *this;
}

} // namespace pupitre::homesim

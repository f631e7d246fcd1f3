#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace pupitre::homesim {

// Typed reading of the members of one object of the configuration file. An absent member keeps
// the value it is read into; a member of the wrong type or out of range is an error that names
// where it was found, and every later read is skipped.
class ConfigFields {
public:
    ConfigFields(const nlohmann::json& object, std::string where);

    bool has(const char* key) const;
    ConfigFields& integer(const char* key, long long minimum, long long maximum, long long& value);
    ConfigFields& text(const char* key, std::string& value);
    ConfigFields& flag(const char* key, bool& value);
    // Reports a fault found by the caller in the same words.
    void fail(const std::string& message);
    // Takes over the error of the fields of a nested object.
    void adopt(const ConfigFields& nested);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

private:
    const nlohmann::json* member(const char* key) const;

    const nlohmann::json& object_;
    std::string where_;
    std::string error_;
};

} // namespace pupitre::homesim

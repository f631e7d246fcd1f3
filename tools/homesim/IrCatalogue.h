#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace pupitre::homesim {

// The codes of the simulated IR database: a few hundred brands (upper and lower case, names with
// spaces, "&", "/" and "+"), the device types of each, their models (code sets), the functions
// of a code set and the codes of a function, all made up from the names, the same at every
// run. Answers have the shapes of the real database's JSON.
class IrCatalogue {
public:
    IrCatalogue();

    const std::vector<std::string>& brands() const { return brands_; }

    // Every answer, or nothing for a name or code set the database does not know.
    nlohmann::json brandList() const;
    std::optional<nlohmann::json> deviceTypes(const std::string& brand) const;
    std::optional<nlohmann::json> models(const std::string& brand, const std::string& deviceType) const;
    std::optional<nlohmann::json> functions(const std::string& codeSet) const;
    std::optional<nlohmann::json> codes(const std::string& codeSet, const std::string& function) const;

    // The infrared code (Global Caché form, without "sendir,m:c,") of a function of a code set.
    static std::string irCode(long codeSet, std::size_t function, int variant);
    static std::string prontoHex(long codeSet, std::size_t function, int variant);

private:
    struct CodeSet {
        std::size_t brand, type, model;
    };
    std::optional<std::size_t> brandIndex(const std::string& name) const;
    std::vector<std::size_t> typesOf(std::size_t brand) const;
    std::optional<CodeSet> codeSet(const std::string& id) const;

    std::vector<std::string> brands_;
};

} // namespace pupitre::homesim

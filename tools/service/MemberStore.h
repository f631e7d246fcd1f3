#pragma once

#include "DataFolder.h"

#include <string>

namespace pupitre::service {

// The members' identity records ("<KMembre>/identite.xml": `Pseudo` and the password hash
// `Empreinte`) and the check every request goes through.
class MemberStore {
public:
    explicit MemberStore(DataFolder& data);

    enum class Verdict { Accepted, Refused, Broken };
    struct Check {
        Verdict verdict = Verdict::Refused;
        std::string failedFile; // with Broken: the record that could not be read
    };
    // The same refusal whichever of the three values is wrong or missing, and about the same
    // time for an unknown member as for a known one.
    Check check(const std::string& member, const std::string& pseudo, const std::string& password);

    // Replaces a member's password hash; the member folder must exist.
    bool setPassword(const std::string& member, const std::string& password, std::string& error);

    static std::string recordPath(const std::string& member) { return member + "/identite.xml"; }

private:
    DataFolder& data_;
    std::string decoyHash_;
};

} // namespace pupitre::service

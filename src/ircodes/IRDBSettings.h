#pragma once

#include <functional>
#include <string>

namespace pupitre {

class Platform;

// Where the IR database is and which account signs in to it: the base URL (its path ends in
// "/api") and the account user name are settings of the panel, kept in "irdb.xml" of the
// private storage; the account password lives only in the protected store. Nothing of the
// account is built into the panel: without settings the database cannot be reached.
struct IRDBSettings {
    static constexpr const char* File = "irdb.xml";

    std::string baseUrl;
    std::string user;

    bool complete() const { return !baseUrl.empty() && !user.empty(); }

    // The settings held in the private storage; empty ones when there are none.
    static IRDBSettings read(Platform& platform);
    // The protected-store entry of the account password of this private storage.
    static std::string passwordEntry(Platform& platform);

    // Why a base URL cannot be used, or "" when it can: an http or https URL, and https unless it
    // names this machine (the account password travels in the sign-in request).
    static std::string urlFault(const std::string& url);
    // Writes the settings and hands the password to the protected store; done tells whether both
    // were kept.
    static void store(Platform& platform, const IRDBSettings& settings, const std::string& password,
                      std::function<void(bool ok, std::string error)> done);
};

} // namespace pupitre

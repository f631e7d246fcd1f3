/*
 * Loads and saves the address and account of the IR database. One URL check serves both
 * directions: storing refuses a bad address and gives the reason, while reading blanks it, which
 * leaves the settings incomplete and ends a sign-in before any request.
 */
#include "ircodes/IRDBSettings.h"

#include "platform/Platform.h"

#include <pugixml.hpp>

#include <sstream>

namespace pupitre {

IRDBSettings IRDBSettings::read(Platform& platform) {
    IRDBSettings settings;
    std::optional<std::string> text = platform.storage().read(File);
    if (!text) return settings;
    pugi::xml_document document;
    if (!document.load_string(text->c_str())) return settings;
    // A missing root or child gives a null node in pugixml, whose child_value is "", so an
    // incomplete file leaves fields empty rather than failing.
    pugi::xml_node root = document.child("IRDB");
    settings.baseUrl = root.child_value("URL");
    settings.user = root.child_value("Compte");
    if (!urlFault(settings.baseUrl).empty()) settings.baseUrl.clear();
    return settings;
}

// The storage location is part of the entry name, so two storages on one machine keep separate
// passwords.
std::string IRDBSettings::passwordEntry(Platform& platform) {
    return "pupitre.irdb.password " + platform.storage().location();
}

std::string IRDBSettings::urlFault(const std::string& url) {
    auto startsWith = [&](const char* prefix) { return url.rfind(prefix, 0) == 0; };
    std::string rest;
    if (startsWith("https://")) rest = url.substr(8);
    else if (startsWith("http://")) rest = url.substr(7);
    else return "the IR database URL must begin with https://";
    // The host runs up to the first "/", "?" or "#", so "localhost:8080/api" gives
    // "localhost:8080".
    std::string host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.find('@') != std::string::npos || url.find_first_of("?# \t\r\n") != std::string::npos)
        return "the IR database URL must be a plain address without user, query or fragment";
    if (startsWith("http://")) {
        // The port is cut off before the comparison: "localhost:8080" is compared as "localhost".
        // A name without a colon is taken whole.
        std::string name = host.substr(0, host.rfind(':'));
        bool loopback = name == "localhost" || name.rfind("127.", 0) == 0 || name == "[::1]";
        if (!loopback) return "the IR database URL must use https:// (http:// only for this machine)";
    }
    return "";
}

void IRDBSettings::store(Platform& platform, const IRDBSettings& settings, const std::string& password,
                         std::function<void(bool ok, std::string error)> done) {
    // All checks come before the first write, so refused input leaves the kept settings as they
    // were.
    if (std::string fault = urlFault(settings.baseUrl); !fault.empty()) return done(false, fault);
    if (settings.user.empty()) return done(false, "the IR database account user name is empty");
    if (password.empty()) return done(false, "the IR database account password is empty");
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("IRDB");
    root.append_child("URL").text().set(settings.baseUrl.c_str());
    root.append_child("Compte").text().set(settings.user.c_str());
    std::ostringstream text;
    document.save(text, "  ", pugi::format_default, pugi::encoding_utf8);
    // The password is handed over only once the file has been written.
    if (!platform.storage().write(File, text.str())) return done(false, "cannot write " + std::string(File));
    // The callback holds its own copy of done, which stays valid if the store answers after this
    // function has returned.
    platform.secureStore().put(passwordEntry(platform), password, [done](bool ok) {
        done(ok, ok ? "" : "the protected store did not keep the password");
    });
}

} // namespace pupitre

#include "ircodes/GCCode.h"

#include "engine/Emetteur.h"

#include <regex>

namespace pupitre {

std::string GCCode::sansPrefixe(const std::string& code) {
    static const std::regex pattern(Emetteur::regexGCsendir, std::regex::ECMAScript | std::regex::icase);
    return std::regex_replace(code, pattern, "", std::regex_constants::format_first_only);
}

void GCCode::tester(Emetteur& engine, pugi::xml_node record, const std::string& code) {
    if (!record || engine.bActionEnCours()) return;
    pugi::xml_document copy;
    pugi::xml_node command = copy.append_copy(record);
    pugi::xml_node field = command.child("Cd_IR");
    if (!field) field = command.append_child("Cd_IR");
    field.text().set(code.c_str());
    engine.AV_Commande(Sequence(command));
}

} // namespace pupitre

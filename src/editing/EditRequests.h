#pragma once

#include "service/ServiceRequests.h"

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace pupitre {

// The service requests of on-device editing: the placement edits of a remote page, the
// configurator's lists and the store of a command code. Values go as they are typed; the
// request builder encodes each one once.
class EditRequests {
public:
    using Request = ServiceRequests::Request;

    // "Interface.php?Cmde=fcreer": the action placed in the cell of the page.
    static Request placement(const std::string& KMateriel, const std::string& cell, int page, const std::string& Kctn);
    // "Interface.php?Cmde=fsetPosMatrice": the action moved to the cell.
    static Request relocation(const std::string& KMateriel, const std::string& cell, int page, const std::string& Kctn);
    // "Interface.php?Cmde=fsupprimer": the action taken off the page.
    static Request removal(const std::string& KMateriel, int page, const std::string& Kctn);

    // "Categorie.php?Cmde=getMembreCategorie".
    static Request categories();
    // "Action.php?Cmde=fgetActionNotPlaced", standard ("&Avancee=0") or advanced actions.
    static Request unplacedActions(const std::string& KCategorie, const std::string& KMateriel, int page,
                                     bool advanced);

    // The store of a code for the action of a command record, by its driver: "setRS232Commande"
    // (serial drivers "1", "2", "4", "20"), "setHTTPCommande" ("3"), "setGCCommande" ("7");
    // nothing for any other driver. The action is named by its key (`iElement`) for a standard
    // action, by the standard action it is based on (`BsSr`) for an advanced one.
    static std::optional<Request> storeCode(pugi::xml_node Commande, const std::string& KMateriel,
                                               long iElement, const std::string& code);
};

} // namespace pupitre

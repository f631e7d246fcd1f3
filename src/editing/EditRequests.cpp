/*
 * Builds the requests of on-device editing as an endpoint, a command and a list of named values;
 * sending them is left to the caller. Most of the builders only fill in their arguments. storeCode
 * also reads the command record, to choose the command by driver and the action key by kind.
 */
#include "editing/EditRequests.h"

#include "engine/ActionKinds.h"
#include "engine/CommandRecord.h"
#include "engine/DriverCodes.h"

namespace pupitre {

namespace {

using Request = ServiceRequests::Request;
using D = DriverCodes;

// Takes the key list by value and moves it into the request, keeping the pairs in the order the
// builder wrote them.
Request request(const char* endpoint, const char* command, std::vector<std::pair<std::string, std::string>> keys) {
    Request r;
    r.endpoint = endpoint;
    r.command = command;
    r.keys = std::move(keys);
    return r;
}

} // namespace

Request EditRequests::placement(const std::string& KMateriel, const std::string& cell, int page,
                                const std::string& Kctn) {
    return request("Interface.php", "fcreer",
                   {{"KMateriel", KMateriel}, {"PosMatrice", cell}, {"Page", std::to_string(page)}, {"KAction", Kctn}});
}

Request EditRequests::relocation(const std::string& KMateriel, const std::string& cell, int page,
                                  const std::string& Kctn) {
    return request("Interface.php", "fsetPosMatrice",
                   {{"KMateriel", KMateriel}, {"PosMatrice", cell}, {"Page", std::to_string(page)}, {"KAction", Kctn}});
}

// No cell is passed: the equipment, the page and the action's key name what is taken off.
Request EditRequests::removal(const std::string& KMateriel, int page, const std::string& Kctn) {
    return request("Interface.php", "fsupprimer", {{"KMateriel", KMateriel}, {"Page", std::to_string(page)}, {"KAction", Kctn}});
}

Request EditRequests::categories() { return request("Categorie.php", "getMembreCategorie", {}); }

Request EditRequests::unplacedActions(const std::string& KCategorie, const std::string& KMateriel, int page,
                                        bool advanced) {
    return request("Action.php", "fgetActionNotPlaced",
                   {{"KCategorie", KCategorie},
                    {"KMateriel", KMateriel},
                    {"Page", std::to_string(page)},
                    {"Avancee", advanced ? "1" : "0"}});
}

// The driver decides both the command and the name of the parameter that carries the code, so the
// two are set together in each branch. A caller has to test the result, as a driver outside these
// groups yields no request.
std::optional<Request> EditRequests::storeCode(pugi::xml_node Commande, const std::string& KMateriel, long iElement,
                                                  const std::string& code) {
    std::string driver = CommandRecord::field(Commande, "PltPr");
    const char *command = nullptr, *key = nullptr;
    if (driver == D::PiloteParCOM1 || driver == D::PiloteParCOM2 || driver == D::PiloteParEthernet ||
        driver == D::PiloteParGCRS232) {
        command = "setRS232Commande";
        key = "RS232Commande";
    } else if (driver == D::PiloteParURL) {
        command = "setHTTPCommande";
        key = "HTTPCommande";
    } else if (driver == D::PiloteParGCIR) {
        command = "setGCCommande";
        key = "GCCommande";
    } else {
        return std::nullopt;
    }
    bool standard = CommandRecord::field(Commande, "Vnc") == ActionKinds::Standard;
    // A standard action with iElement 42 goes out as KAction "42". Any other kind sends its BsSr
    // field and leaves iElement unused, so the code is stored under the action it is based on.
    std::string action = standard ? std::to_string(iElement) : CommandRecord::field(Commande, "BsSr");
    return request("Action.php", command, {{key, code}, {"KMateriel", KMateriel}, {"KAction", action}});
}

} // namespace pupitre

#pragma once

#include "Routes.h"

namespace pupitre::service {

// The member's home as the set-up and home screens read it: profile, terminals, rooms,
// categories, equipment, device lists, skin, sources and compatible lists, activities and
// theme records ("Membre.php", "Terminal.php", "Salle.php", "Categorie.php", "IRTrans.php",
// "Skin.php", "Membre_Thematique.php", "Thematique.php").
class HomeHandler {
public:
    void addRoutes(Routes& routes);

    // The documents, also written into a local configuration by the configuration list.
    // An empty filter gives the room's whole document (the form of the local files).
    Loaded profile(Member& member);
    Loaded rooms(Member& member);
    Loaded equipment(Member& member);
    Loaded devices(Member& member, const std::string& types);
    Loaded sources(Member& member, const std::string& room);
    Loaded compatibleDestinations(Member& member, const std::string& room, const std::string& source);
    Loaded compatibleSources(Member& member, const std::string& room, const std::string& destination);
    Loaded activities(Member& member, const std::string& room);
    Loaded themes(Member& member, const std::string& room, const std::string& source,
                  const std::string& destination);
    Loaded homeAutomationSequences(Member& member, const std::string& room);

private:
    Answer terminals(const Call& call, Member& member);
    Answer skin(const Call& call, Member& member);
};

// A room-scoped read: checks `KSalle`, then answers the document or the error.
Answer answerFor(Loaded loaded);
Answer answerForRoom(const Call& call, Member& member, const std::function<Loaded(const std::string&)>& read);

} // namespace pupitre::service

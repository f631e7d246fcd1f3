/*
 * Answers the panel's requests about a member's home: profile, rooms, equipment, terminals, skins
 * and what each room can play where. A route checks the call's values, a read method loads a
 * document and may narrow it down in memory, and answerFor() turns the result into an answer or a
 * server error. Requests about a room pass through answerForRoom(), which settles the room before
 * any read. Some routes need no change to the document and let the member answer with the file
 * directly.
 */
#include "HomeHandler.h"

#include "FileListRule.h"
#include "XmlText.h"

#include <sstream>

namespace pupitre::service {

// Taken by value because a Loaded holds a pugixml document, which can be moved but not copied.
Answer answerFor(Loaded loaded) {
    if (!loaded.ok()) return Answer::serverError(loaded.failedFile, loaded.error);
    return Answer::document(loaded.document);
}

// The read runs only when refuseRoom() has no objection, so read methods can put the room into a
// path without checking it again.
Answer answerForRoom(const Call& call, Member& member, const std::function<Loaded(const std::string&)>& read) {
    std::string room = call.value("KSalle");
    if (auto refusal = member.refuseRoom(room)) return *refusal;
    return answerFor(read(room));
}

// The handlers capture this, so the object must outlive the routes.
void HomeHandler::addRoutes(Routes& routes) {
    routes.add("Membre.php", "getInfo", [this](const Call&, Member& m) { return answerFor(profile(m)); });
    routes.add("Membre.php", "fgetMonMateriel", {"materiel.xml"}, [](const Call&, Member& m) { return m.answer("materiel.xml"); });
    routes.add("Membre.php", "fgetMesSources", [this](const Call& c, Member& m) {
        return answerForRoom(c, m, [&](const std::string& room) { return sources(m, room); });
    });
    routes.add("Membre.php", "fgetDestCompatible", [this](const Call& c, Member& m) {
        // isKey() also refuses an empty value, so through this route the list is always filtered.
        // The unfiltered form of compatibleDestinations() is left to direct callers.
        if (!FileListRule::isKey(c.value("KCategorie"))) return Answer::message(Messages::Request);
        return answerForRoom(c, m, [&](const std::string& room) {
            return compatibleDestinations(m, room, c.value("KCategorie"));
        });
    });
    routes.add("Membre.php", "fgetSrcCompatible", [this](const Call& c, Member& m) {
        if (!FileListRule::isKey(c.value("KCategorie"))) return Answer::message(Messages::Request);
        return answerForRoom(c, m, [&](const std::string& room) {
            return compatibleSources(m, room, c.value("KCategorie"));
        });
    });
    routes.add("Membre.php", "fgetAllMasterSeqDom", [this](const Call& c, Member& m) {
        return answerForRoom(c, m, [&](const std::string& room) { return homeAutomationSequences(m, room); });
    });
    routes.add("Salle.php", "fgetAll", {"salles.xml"}, [](const Call&, Member& m) { return m.answer("salles.xml"); });
    routes.add("Terminal.php", "fgetAll", [this](const Call& c, Member& m) { return terminals(c, m); });
    routes.add("Categorie.php", "getMembreCategorie",
               [](const Call&, Member& m) { return m.answer("categories.xml"); });
    routes.add("IRTrans.php", "getSome", [this](const Call& c, Member& m) { return answerFor(devices(m, c.value("Type"))); });
    routes.add("Skin.php", "getXMLSkin", [this](const Call& c, Member& m) { return skin(c, m); });
    routes.add("Membre_Thematique.php", "getAll", [this](const Call& c, Member& m) {
        return answerForRoom(c, m, [&](const std::string& room) { return activities(m, room); });
    });
    routes.add("Thematique.php", "fgetSourceDestination", [this](const Call& c, Member& m) {
        // Both categories are required here, although themes() itself accepts an empty source.
        if (!FileListRule::isKey(c.value("KCategorie1")) || !FileListRule::isKey(c.value("KCategorie2")))
            return Answer::message(Messages::Request);
        return answerForRoom(c, m, [&](const std::string& room) {
            return themes(m, room, c.value("KCategorie1"), c.value("KCategorie2"));
        });
    });
}

// The changes apply to the loaded copy only; nothing is saved.
Loaded HomeHandler::profile(Member& member) {
    Loaded profile = member.load("profil.xml");
    if (!profile.ok()) return profile;
    // The profile never carries the password; the key always matches the folder.
    profile.root().remove_child("MDP");
    XmlText::setChild(profile.root(), "KMembre", member.key());
    return profile;
}

Loaded HomeHandler::rooms(Member& member) { return member.load("salles.xml"); }

Loaded HomeHandler::equipment(Member& member) { return member.load("materiel.xml"); }

Loaded HomeHandler::devices(Member& member, const std::string& types) {
    Loaded devices = member.load("emetteurs.xml");
    if (!devices.ok() || types.empty()) return devices;
    // The commas on both ends make whole entries match. With types "1,12" the list becomes
    // ",1,12,", where ",12," is found but ",2," is not, though "2" occurs in it. Blanks after a
    // comma would prevent a match.
    std::string wanted = "," + types + ",";
    XmlText::keepOnly(devices.root(), "IRT", [&](pugi::xml_node unit) {
        std::string type = XmlText::child(unit, "Type");
        // A unit without a type is dropped as soon as a filter is given.
        return !type.empty() && wanted.find("," + type + ",") != std::string::npos;
    });
    return devices;
}

// The room becomes part of the path, so a direct caller must have it checked first, as
// answerForRoom() does.
Loaded HomeHandler::sources(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "sources.xml", "Sources");
}

Loaded HomeHandler::compatibleDestinations(Member& member, const std::string& room, const std::string& source) {
    Loaded groups = member.loadOrEmpty(Member::roomFolder(room) + "destCompatibles.xml", "DestCompatibles");
    // A failed load is returned untouched, so its error reaches the answer. A group without KCtgr
    // has an empty value in pugixml and is dropped, as the source is not empty here.
    if (groups.ok() && !source.empty())
        XmlText::keepOnly(groups.root(), "DestCptbl",
                          [&](pugi::xml_node group) { return source == group.attribute("KCtgr").value(); });
    return groups;
}

// The reverse of compatibleDestinations(): the groups are picked by destination, from a file of
// their own. An empty destination keeps them all.
Loaded HomeHandler::compatibleSources(Member& member, const std::string& room, const std::string& destination) {
    Loaded groups = member.loadOrEmpty(Member::roomFolder(room) + "srcCompatibles.xml", "SrcCompatibles");
    if (groups.ok() && !destination.empty())
        XmlText::keepOnly(groups.root(), "SrcCptbl",
                          [&](pugi::xml_node group) { return destination == group.attribute("KCtgr").value(); });
    return groups;
}

Loaded HomeHandler::activities(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "activites.xml", "Activites");
}

Loaded HomeHandler::themes(Member& member, const std::string& room, const std::string& source,
                           const std::string& destination) {
    Loaded themes = member.loadOrEmpty(Member::roomFolder(room) + "thematiques.xml", "Thematiques");
    // The source alone switches the filter on: when it is empty, all themes stay whatever the
    // destination.
    if (themes.ok() && !source.empty())
        XmlText::keepOnly(themes.root(), "Thematique", [&](pugi::xml_node theme) {
            // Both must match in this order, so a theme from A to B is not found when asking for B
            // to A.
            return source == theme.attribute("KCtgr1").value() && destination == theme.attribute("KCtgr2").value();
        });
    return themes;
}

Loaded HomeHandler::homeAutomationSequences(Member& member, const std::string& room) {
    return member.loadOrEmpty(Member::roomFolder(room) + "masterSeqDom.xml", "SequencesDom");
}

Answer HomeHandler::terminals(const Call& call, Member& member) {
    Loaded terminals = member.load("terminaux.xml");
    // Presence decides, not content: an empty Type still filters, whereas devices() takes an empty
    // list as no filter.
    if (terminals.ok() && call.has("Type")) {
        std::string type = call.value("Type");
        XmlText::keepOnly(terminals.root(), "Terminal",
                          [&](pugi::xml_node terminal) { return type == XmlText::child(terminal, "Type"); });
    }
    return answerFor(std::move(terminals));
}

Answer HomeHandler::skin(const Call& call, Member& member) {
    std::string skin = call.value("KSkin");
    // The key is tested first, and the short circuit keeps a bad one out of the path given to
    // exists(). An unknown skin is thus answered as a bad request, while one that exists but
    // cannot be loaded gives a server error.
    if (!FileListRule::isKey(skin) || !member.exists("skins/" + skin + "/skin.xml"))
        return Answer::message(Messages::Request);
    return answerFor(member.load("skins/" + skin + "/skin.xml"));
}

} // namespace pupitre::service

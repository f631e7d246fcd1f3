/*
 * Builds the list of files a terminal downloads, then serves those files. fileList() opens a
 * session under a token, registers each file in sessions_ either as bytes built now or as the path
 * of a stored picture, and answers with an XML list whose addresses start with that token's
 * folder. serve() looks up the token and the rest of the path in the same sessions_, so a file
 * must be registered under exactly the path its list entry spells out.
 */
#include "ConfigurationHandler.h"

#include "DomoticsHandler.h"
#include "FileListRule.h"
#include "HomeHandler.h"
#include "PageBuilder.h"
#include "RemoteHandler.h"
#include "SequenceHandler.h"
#include "XmlText.h"

#include <algorithm>
#include <functional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pupitre::service {

namespace {

// One local-mode document: its file name and how it is built.
struct LocalDocument {
    std::string name;
    // Runs only when fileList() reaches this entry, so a failure ends the list before the later
    // documents are built.
    std::function<Loaded()> build;
};

// Every page comes from one builder, so the catalogue and the pages files are read and
// indexed once for the whole list, however many rooms and equipment the home has.
std::vector<LocalDocument> localDocuments(Member& member, PageBuilder& pages, const Loaded& rooms, const Loaded& owned) {
    // The handlers hold no state: each builder keeps its own copy.
    HomeHandler home;
    SequenceHandler sequences;
    DomoticsHandler domotics;
    // These five do not depend on a room and are listed even for a home without any. The builders
    // hold `member` by reference, so it must outlive the returned list.
    std::vector<LocalDocument> documents = {
        {"salle.xml", [=, &member]() mutable { return home.rooms(member); }},
        {"irtrans.xml", [=, &member]() mutable { return home.devices(member, "6"); }},
        {"globalc.xml", [=, &member]() mutable { return home.devices(member, "7,20,21"); }},
        {"hue.xml", [=, &member]() mutable { return home.devices(member, "26"); }},
        {"monMateriel.xml", [=, &member]() mutable { return home.equipment(member); }},
    };
    // The keys are views into the text of `owned`, which must stay loaded and unchanged while the
    // map is used. If two nodes carry the same KSll, emplace keeps the first.
    std::unordered_map<std::string_view, pugi::xml_node> equipmentByRoom;
    for (pugi::xml_node room : owned.root().children("Salle")) equipmentByRoom.emplace(room.attribute("KSll").value(), room);
    for (pugi::xml_node roomNode : rooms.root().children("Salle")) {
        std::string room = XmlText::child(roomNode, "KElement");
        auto add = [&](std::string name, std::function<Loaded()> build) {
            documents.push_back({std::move(name), std::move(build)});
        };
        // `room` is captured by copy because the builder runs after this turn of the loop has
        // ended; a reference would dangle.
        add("fSrc_" + room + ".xml", [=, &member]() mutable { return home.sources(member, room); });
        add("fDestCptbl_" + room + ".xml", [=, &member]() mutable { return home.compatibleDestinations(member, room, ""); });
        add("fSrcCptbl_" + room + ".xml", [=, &member]() mutable { return home.compatibleSources(member, room, ""); });
        add("fActivite_" + room + ".xml", [=, &member]() mutable { return home.activities(member, room); });
        add("fSrcDest_" + room + ".xml", [=, &member]() mutable { return home.themes(member, room, "", ""); });
        // Loaded at once, since the page names below depend on the theme keys; the fSrcDest_
        // builder above asks for the themes again when it runs.
        Loaded themes = home.themes(member, room, "", "");
        for (pugi::xml_node theme : themes.root().children("Thematique")) {
            std::string key = XmlText::child(theme, "KThematique");
            // Room 3 and theme 2 give "interfaceTU_3_2.xml". The page builder is shared by
            // reference and must outlive the list.
            add("interfaceTU_" + room + "_" + key + ".xml",
                [&pages, room, key] { return pages.activityPage(room, key); });
        }
        auto equipmentOfRoom = equipmentByRoom.find(room);
        // A room without equipment gets a null node, which has no children in pugixml, so the loop
        // below adds nothing.
        pugi::xml_node ownedInRoom = equipmentOfRoom == equipmentByRoom.end() ? pugi::xml_node() : equipmentOfRoom->second;
        for (pugi::xml_node equipment : ownedInRoom.children("Mtrl")) {
            std::string key = equipment.attribute("KMtrl").value();
            add("interface_" + room + "_" + key + ".xml",
                [&pages, key] { return pages.equipmentPage(key); });
        }
        add("ExisteMasterSeqAV_" + room + ".xml", [=, &member]() mutable { return sequences.summary(member, room, ""); });
        add("masterSeqAV_" + room + ".xml", [=, &member]() mutable { return sequences.couplings(member, room, "", ""); });
        add("masterSeqDom_" + room + ".xml", [=, &member]() mutable { return home.homeAutomationSequences(member, room); });
        add("Groupes_Modules_" + room + ".xml", [=, &member]() mutable { return domotics.moduleGroups(member, room); });
        add("Groupe_Commande_" + room + ".xml", [=, &member]() mutable { return domotics.commandGroups(member, room); });
        add("fFUTRONIX_Gen_" + room + ".xml", [=, &member]() mutable { return domotics.lightingSettings(member, room); });
        add("fFUTRONIX_Scenes_" + room + ".xml", [=, &member]() mutable { return domotics.lightingScenes(member, room); });
    }
    return documents;
}

// Keeps the final slash, so that folderOf(path) + nameOf(path) gives the path back:
// "img/skins/a/b.png" splits into "img/skins/a/" and "b.png". A path without a slash has an empty
// folder.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

// The routes keep `this`, so the handler must outlive them. The two list commands differ only in
// the last argument, which says whether the local-mode documents join the pictures.
void ConfigurationHandler::addRoutes(Routes& routes) {
    // Each opens or closes downloads: changes of the member, one at a time.
    routes.addChange("CfgLocale.php", "envoyerCfg", [this](const Call& c, Member& m) { return fileList(c, m, true); });
    routes.addChange("CfgLocale.php", "getImages", [this](const Call& c, Member& m) { return fileList(c, m, false); });
    routes.addChange("CfgLocale.php", "supprFichiersCfg", [this](const Call& c, Member& m) {
        sessions_.closeTerminal(m.key(), c.value("KTerminal"));
        return doneAnswer();
    });
}

Answer ConfigurationHandler::fileList(const Call& call, Member& member, bool withDocuments) {
    std::string skin = call.value("KSkin");
    // The skin key becomes part of a path, so its form is checked first; a value that fails
    // isKey() never reaches exists().
    if (!FileListRule::isKey(skin) || !member.exists("skins/" + skin + "/skin.xml"))
        return Answer::message(Messages::Request);
    Loaded rooms = member.load("salles.xml");
    Loaded owned = member.load("materiel.xml");
    // Both files are checked before a session is opened, so a failed load leaves none behind.
    for (Loaded* loaded : {&rooms, &owned})
        if (!loaded->ok()) return Answer::serverError(loaded->failedFile, loaded->error);

    std::optional<std::string> opened = sessions_.open(member.key(), call.value("KTerminal"));
    if (!opened) {
        Answer busy = Answer::message(Messages::Server);
        busy.note = "every download of the member is under way";
        return busy;
    }
    const std::string& token = *opened;
    std::string base = "cfg/" + token + "/";
    Answer answer;
    pugi::xml_document list;
    pugi::xml_node root = XmlText::newRoot(list, "Fichiers");
    // Appends one list entry, or leaves it out with a note when the rule refuses its name. Callers
    // register the file only when this returns true, which keeps the list and the session in step;
    // one refused name does not stop the rest of the download.
    auto entry = [&](const std::string& source, const std::string& target, const std::string& type,
                     const std::string& name) {
        if (!FileListRule::isSafeEntry(source, target, name)) {
            answer.note += "left out of the file list: " + target + name + "; ";
            return false;
        }
        pugi::xml_node file = root.append_child("fichier");
        file.append_attribute("src").set_value(source.c_str());
        file.append_attribute("trg").set_value(target.c_str());
        file.append_attribute("tp").set_value(type.c_str());
        file.text().set(name.c_str());
        return true;
    };

    if (withDocuments) {
        PageBuilder pages(member);
        // Each document is built now and its text kept in the session, so a later change to the
        // member's data does not alter what this token serves.
        for (const LocalDocument& document : localDocuments(member, pages, rooms, owned)) {
            Loaded built = document.build();
            if (!built.ok()) {
                // The client gets an error and never learns the token, so the documents already
                // registered under it would have no use.
                sessions_.close(token);
                return Answer::serverError(built.failedFile, built.error);
            }
            if (entry(base, "/", "xml", document.name))
                sessions_.add(token, document.name, {"text/xml; charset=utf-8", XmlText::serialize(built.document), {}});
        }
    }
    std::string skinFolder = "skins/" + skin + "/img/";
    for (const std::string& picture : member.list(skinFolder, ".png")) {
        // The skin key does not appear in the served path. Picture "a/b.png" is registered as
        // "img/skins/a/b.png" and listed with src "cfg/<token>/img/skins/a/", trg "/img/skins/a/"
        // and the name "b.png".
        std::string served = "img/skins/" + picture;
        // Only the picture's path is registered; its bytes are read when serve() is asked for it.
        if (entry(base + folderOf(served), "/" + folderOf(served), "imgskin", nameOf(served)))
            sessions_.add(token, served, {"image/png", {}, member.path(skinFolder + picture)});
    }
    for (const std::string& picture : member.list("img/", ".png")) {
        std::string served = "img/" + picture;
        if (entry(base + folderOf(served), "/" + folderOf(served), "img", nameOf(served)))
            sessions_.add(token, served, {"image/png", {}, member.path("img/" + picture)});
    }
    Answer document = Answer::document(list);
    // The notes on entries left out were gathered in `answer` and have to be carried over to the
    // answer made from the list.
    document.note = answer.note;
    return document;
}

std::optional<Answer> ConfigurationHandler::serve(Documents& data, const std::string& path) {
    if (path.compare(0, 4, "cfg/") != 0) return std::nullopt;
    // The search starts after "cfg/": in "cfg/ab12/img/x.png" the slash is found at 8, which gives
    // the token "ab12" and the file "img/x.png". Without a second slash there is no file to look
    // up.
    std::size_t slash = path.find('/', 4);
    if (slash == std::string::npos) return std::nullopt;
    std::optional<Downloads::File> file = sessions_.find(path.substr(4, slash - 4), path.substr(slash + 1));
    if (!file) return std::nullopt;
    // An empty source path marks a document built in advance, answered from memory.
    if (file->sourcePath.empty()) return Answer::bytes(file->contentType, file->bytes);
    // The path read is the one registered in the session, not the one in the request, which serves
    // only as a lookup key. A picture that can no longer be read gives nothing, as an unknown
    // token does.
    std::optional<std::string> bytes = data.readBytes(file->sourcePath);
    if (!bytes) return std::nullopt;
    return Answer::bytes(file->contentType, std::move(*bytes));
}

} // namespace pupitre::service

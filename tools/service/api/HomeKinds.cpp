/*
 * Holds the fixed table that ties each kind of the API to the XML document it is stored in, and
 * the document lists derived from it or kept beside it. The lists drive which files make up a home
 * and its revision, so table and lists must agree.
 */
#include "HomeKinds.h"

namespace pupitre::service {

const std::vector<HomeKind>& HomeKinds::all() {
    using Grid = HomeKind::Grid;
    // Built once on first use and never changed, so references and pointers into it stay valid.
    // The second value says whether the document exists once per room or once per member. A new
    // room kind reaches roomDocuments by itself, while the document of a new member kind must also
    // be added to memberDocuments.
    static const std::vector<HomeKind> kinds = {
        {"rooms", false, "salles.xml", "Salles", "Salle", {"KElement"}, "", "", "", Grid::None, {"@KSll"}},
        {"categories", false, "categories.xml", "Categories", "Categorie", {"KElement"}, "", "", "", Grid::None,
         {"KCtgr", "@KCtgr", "KCtgr1", "KCtgr2", "@KCtgr1", "@KCtgr2", "KCategorie1", "KCategorie2", "KCategorie3"}},
        {"equipment", false, "materiel.xml", "MonMateriel", "Mtrl", {"KMtrl"}, "@KMtrl", "Salle", "KSll", Grid::None,
         {"KMtrl", "@KMtrl"}},
        {"units", false, "emetteurs.xml", "Emetteurs", "IRT", {"KIRTrans"}, "", "", "", Grid::None, {"KMdlIR"}},
        {"actions", false, "actions.xml", "Actions", "Action", {"Kctn"}, "", "", "", Grid::None,
         {"Kctn", "@Kctn", "BsSr", "Lnnff"}},
        {"pages", false, "interfaces.xml", "Interfaces", "Interface", {"@KMtrl"}, "", "", "", Grid::Remote, {}},
        {"terminals", false, "terminaux.xml", "Terminaux", "Terminal", {"KElement"}, "", "", "", Grid::None, {}},
        {"messages", false, "messages.xml", "Messages", "Message", {"KMessage"}, "", "", "", Grid::None, {}},
        {"activities", true, "activites.xml", "Activites", "Activite", {"KThmtq"}, "", "", "", Grid::None, {}},
        {"themes", true, "thematiques.xml", "Thematiques", "Thematique", {"KThematique"}, "", "", "", Grid::None,
         {"KThmtq", "@KThmtq"}},
        {"sources", true, "sources.xml", "Sources", "Source", {"KElement"}, "", "", "", Grid::None, {}},
        {"srcCompatibles", true, "srcCompatibles.xml", "SrcCompatibles", "SrcCptbl", {"@KCtgr"}, "", "", "", Grid::None, {}},
        {"destCompatibles", true, "destCompatibles.xml", "DestCompatibles", "DestCptbl", {"@KCtgr"}, "", "", "", Grid::None, {}},
        {"finePages", true, "interfacesTU.xml", "InterfacesTU", "InterfaceTU", {"@KThmtq"}, "", "", "", Grid::Fine, {}},
        {"masterSeqAV", true, "masterSeqAV.xml", "MasterSeqAV", "Couplage", {"@KThmtq", "@TpSq"}, "", "", "", Grid::None, {}},
        {"masterSeqDom", true, "masterSeqDom.xml", "SequencesDom", "SeqDom", {"@Tp"}, "", "", "", Grid::None, {}},
        {"moduleGroups", true, "groupesModules.xml", "Groupes_Modules", "Groupe_Module", {"KGrp_Mdl"}, "", "", "", Grid::None,
         {"@KGrp_Mdl"}},
        {"commandGroups", true, "groupesCommandes.xml", "Groupe_Commande", "Module", {"@KGrp_Mdl"}, "", "", "", Grid::None, {}},
        {"scenes", true, "futronixScenes.xml", "FUTRONIX_Scenes", "Scene", {"@Num"}, "", "", "", Grid::None, {}},
    };
    return kinds;
}

// Both name and scope must match: "scenes" is found with perRoom true and gives null with false.
// Callers must handle null for an unknown name.
const HomeKind* HomeKinds::find(const std::string& name, bool perRoom) {
    for (const HomeKind& kind : all())
        if (kind.name == name && kind.perRoom == perRoom) return &kind;
    return nullptr;
}

const std::vector<std::pair<std::string, std::string>>& HomeKinds::roomDocuments() {
    static const std::vector<std::pair<std::string, std::string>> documents = [] {
        std::vector<std::pair<std::string, std::string>> list;
        // Scenes are skipped because HomeDocuments adds "futronixScenes.xml" to each room itself;
        // kept here, it would be listed twice and hashed twice in the revision.
        for (const HomeKind& kind : all())
            if (kind.perRoom && kind.name != "scenes") list.emplace_back(kind.document, kind.root);
        return list;
    }();
    return documents;
}

// Written out by hand rather than derived, as "profil.xml" belongs to the home but has no row in
// the table. The order feeds the home's revision on stores other than the database, so changing it
// changes that revision even when no file did.
const std::vector<std::string>& HomeKinds::memberDocuments() {
    static const std::vector<std::string> documents = {"profil.xml",   "salles.xml",  "categories.xml", "materiel.xml",
                                                       "emetteurs.xml", "actions.xml", "interfaces.xml", "terminaux.xml",
                                                       "messages.xml"};
    return documents;
}

} // namespace pupitre::service

/*
 * Answers the two sequence commands from the room's couplings file. Both pass through couplings(),
 * which loads the document and drops the couplings of other activities or types. One command
 * returns what is left; the other has summary() join it with the room's activities from
 * HomeHandler and count the commands of each type.
 */
#include "SequenceHandler.h"

#include "FileListRule.h"
#include "HomeHandler.h"
#include "XmlText.h"

#include <set>

namespace pupitre::service {

namespace {

std::string roomCouplings(const std::string& room) { return Member::roomFolder(room) + "masterSeqAV.xml"; }

// An empty type fails here, so fMasterSeqAV must name one, though couplings() itself takes an
// empty type as no filter.
bool isType(const std::string& type) { return type.size() == 1 && type[0] >= '1' && type[0] <= '7'; }

// The commands of a coupling: its AV sequence, and its home-automation one when coupled.
int commandCount(pugi::xml_node coupling) {
    int count = 0;
    int sequence = 0;
    bool coupled = XmlText::child(coupling, "CplgAVD") == "1";
    for (pugi::xml_node steps : coupling.children("Sequences")) {
        // The first Sequences element counts in any case, a later one only when coupled: with 3
        // and 2 Seq steps the result is 3 uncoupled and 5 coupled.
        if (sequence++ > 0 && !coupled) break;
        for (pugi::xml_node step : steps.children("Seq")) {
            (void)step;
            ++count;
        }
    }
    return count;
}

} // namespace

void SequenceHandler::addRoutes(Routes& routes) {
    routes.add("Sequence.php", "fExisteMasterSeqAV", [this](const Call& c, Member& m) {
        if (!FileListRule::isKey(c.value("KThematique"))) return Answer::message(Messages::Request);
        return answerForRoom(c, m, [&](const std::string& room) { return summary(m, room, c.value("KThematique")); });
    });
    routes.add("Sequence.php", "fMasterSeqAV", [this](const Call& c, Member& m) {
        if (!FileListRule::isKey(c.value("KThematique")) || !isType(c.value("TypeSeq")))
            return Answer::message(Messages::Request);
        return answerForRoom(c, m, [&](const std::string& room) {
            return couplings(m, room, c.value("KThematique"), c.value("TypeSeq"));
        });
    });
}

Loaded SequenceHandler::couplings(Member& member, const std::string& room, const std::string& theme,
                                  const std::string& type) {
    Loaded couplings = member.loadOrEmpty(roomCouplings(room), "MasterSeqAV");
    // The type is looked at only along with a theme: an empty theme leaves the document whole.
    if (couplings.ok() && !theme.empty())
        XmlText::keepOnly(couplings.root(), "Couplage", [&](pugi::xml_node coupling) {
            return theme == coupling.attribute("KThmtq").value() &&
                   (type.empty() || type == coupling.attribute("TpSq").value());
        });
    return couplings;
}

Loaded SequenceHandler::summary(Member& member, const std::string& room, const std::string& theme) {
    Loaded all = couplings(member, room, theme, "");
    if (!all.ok()) return all;
    HomeHandler home;
    Loaded themes = home.themes(member, room, "", "");
    if (!themes.ok()) return themes;

    // A set, so an activity listed twice gets one entry, and the entries come out in key order.
    std::set<std::string> activities;
    for (pugi::xml_node known : themes.root().children("Thematique")) {
        std::string key = XmlText::child(known, "KThematique");
        if (theme.empty() || key == theme) activities.insert(key);
    }
    Loaded summary;
    pugi::xml_node root = XmlText::newRoot(summary.document, "ExisteMasterSeqAV");
    // The entries follow the room's activities, not the couplings: an activity without couplings
    // still gets its seven counts, all 0, and couplings of an activity the room does not list are
    // left out.
    for (const std::string& activity : activities) {
        pugi::xml_node entry = root.append_child("Sequences");
        entry.append_attribute("KThmtq").set_value(activity.c_str());
        for (char type = '1'; type <= '7'; ++type) {
            int count = 0;
            for (pugi::xml_node coupling : all.root().children("Couplage"))
                if (activity == coupling.attribute("KThmtq").value() &&
                    std::string(1, type) == coupling.attribute("TpSq").value())
                    count += commandCount(coupling);
            XmlText::setChild(entry, (std::string("NbActionSeq") + type).c_str(), std::to_string(count));
        }
    }
    return summary;
}

} // namespace pupitre::service

/*
 * Draws one module group as a panel and turns its buttons into commands. showState reads the
 * group's node and adds the plus, title and minus row, then readExisteSeq adds up to three
 * sequence buttons below. Buttons made with a code pass it on press to traiteCommandeDomotique,
 * which looks up the command group in the parent screen's second document by group key and code.
 */
#include "domotics/mcGroupeModules.h"

#include "domotics/DomoticsCommands.h"
#include "domotics/GroupKinds.h"
#include "domotics/SlotGrid.h"
#include "domotics/mcDomotique.h"
#include "engine/Emetteur.h"
#include "platform/DocumentFlag.h"
#include "shell/ScreenContext.h"
#include "shell/SkinnedButton.h"
#include "shell/mcBoutonInterface.h"

namespace pupitre {

using namespace display;

// The Element base is initialised before the members, so "GM_" + key is built before key is moved
// from.
mcGroupeModules::mcGroupeModules(ScreenContext& app, mcDomotique& parent, XmlDocument document, pugi::xml_node group,
                                 std::string key)
    : Element("GM_" + key), Parent(parent), Emetteur(group), KGroupe_Module(std::move(key)), app_(app),
      document_(std::move(document)) {}

// A kind other than these three gets empty keys, and readExisteSeq then draws its buttons without
// captions.
std::array<std::string, 3> mcGroupeModules::captionKeys(const std::string& kind) {
    if (kind == GroupKinds::Lights) return {"fTxtSequenceX10_1", "fTxtSequenceX10_2", "fTxtSequenceX10_3"};
    if (kind == GroupKinds::Shutters) return {"fTxtMonter", "fTxtEntreOuvrir", "fTxtDescendre"};
    if (kind == GroupKinds::Openings) return {"fTxtOuvrir", "fTxtEntreOuvrir", "fTxtFermer"};
    return {"", "", ""};
}

mcBoutonInterface* mcGroupeModules::button(const std::string& name, const std::string& skin,
                                           const std::string& caption, const std::string& code) {
    std::vector<std::string> captions;
    if (!caption.empty()) captions.push_back(caption);
    auto* b = addSkinned(app_, *this, {.name = name, .skin = skin, .captions = captions});
    // The title passes no code and so gets no press handler.
    if (!code.empty())
        b->on(EventType::Press, [this, b, code](Event&) { traiteCommandeDomotique(code, *b); });
    return b;
}

void mcGroupeModules::showState(const std::string& state) {
    if (state != "Affichage" || SlotGrid::emptyPanel(Emetteur)) return;
    auto flag = [this](const char* name) { return DocumentFlag::isSet(Emetteur.child_value(name)); };
    BtnPlus = button("BtnPlus", "mcBtnGMPlus", "", "4");
    BtnPlus->setVisible(flag("AffchrBrght"));
    // The title keeps its place after Plus whether or not Plus shows.
    TxtTitre = button("TxtTitre", "mcTitreGM", Emetteur.child_value("LGrp_Mdl"), "");
    TxtTitre->setPosition(BtnPlus->getWidth(), 0);
    if (flag("AffchrDm")) {
        BtnMoins = button("BtnMoins", "mcBtnGMMoins", "", "5");
        BtnMoins->setPosition(TxtTitre->x() + TxtTitre->getWidth(), 0);
    }
    readExisteSeq();
}

void mcGroupeModules::readExisteSeq() {
    static const char* const prefixes[] = {"mcBtnGMAllumer-", "mcBtnGMTamiser-", "mcBtnGMEteindre-"};
    std::string kind = Emetteur.child_value("TpGrp");
    std::array<std::string, 3> keys = captionKeys(kind);
    // The index picks the caption key and skin prefix, and index + 1 is both the flag's suffix and
    // the command code. For kind "2" the last button has skin "mcBtnGMEteindre-2", caption key
    // "fTxtDescendre" and code "3".
    for (int i = 0; i < 3; ++i) {
        std::string number = std::to_string(i + 1);
        if (!DocumentFlag::isSet(Emetteur.child_value(("existeSeq" + number).c_str()))) continue;
        std::string caption = keys[std::size_t(i)].empty() ? "" : app_.texts.getMsg(keys[std::size_t(i)]);
        mcBoutonInterface* b = button("BtnSequence" + number, prefixes[i] + kind, caption, number);
        // Each button at its own width's multiple: a missing one leaves its place empty.
        b->setPosition(i * (b->getWidth() + 2), 71);
        BtnSequence[i] = b;
    }
}

void mcGroupeModules::traiteCommandeDomotique(const std::string& TypeCommande, mcBoutonInterface& button) {
    std::optional<Press> press = app_.presses.begin(button);
    if (!press) return;
    // Read from the screen at press time, so the panel uses the command document held then;
    // without one a null node goes to the lookup.
    pugi::xml_node commands = Parent.lvGroupeCommande ? Parent.lvGroupeCommande->document_element() : pugi::xml_node();
    press->walkDomotics(DomoticsCommands::groupCommand(commands, KGroupe_Module, TypeCommande));
}

} // namespace pupitre

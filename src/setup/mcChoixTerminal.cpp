/*
 * Asks the service for the declared terminals and lets the user pick which one this device is.
 * terminalsReceived() keeps the list and either reports that it is empty, takes a lone terminal
 * without asking, or shows a button for each. Both ways of choosing end in LockOnDevice(), which
 * stores the terminal and moves on to the profile download.
 */
#include "setup/mcChoixTerminal.h"

#include "setup/OutlinedButton.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"

namespace pupitre {

mcChoixTerminal::mcChoixTerminal(ScreenContext& app) : SetupScreen("clipChoixTerminal", app) {
    app.requests.send({.endpoint = "Terminal.php",
                       .command = "fgetAll",
                       .keys = {{"Type", "1"}},
                       .base = ServiceRequests::Base::SiteDistant},
                       alive_.wrap([this](const ServiceAnswer& answer) { terminalsReceived(answer); }));
}

void mcChoixTerminal::terminalsReceived(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer, {.msg = AnswerRules::Msg::NotChecked})) return;
    // Stored before any choice, because LockOnDevice() looks the position up in this list, even
    // for a lone terminal.
    ListeTerminaux = answer.document;
    std::vector<pugi::xml_node> terminals;
    for (pugi::xml_node t : answer.root().children("Terminal")) terminals.push_back(t);
    if (terminals.empty()) {
        app_.messages->afficherMessage(app_.texts.getMsg("MsgTerminalAbsent"), false, RootState::Connexion);
        return;
    }
    if (terminals.size() == 1) {
        LockOnDevice(0);
        return;
    }
    std::vector<display::Element*> buttons;
    // The terminal this panel already is, when it holds one, is marked among the others (without
    // a terminal document the key reads as the default one, which is no choice of the member's).
    const XmlDocument& held = app_.terminal.TerminalXML();
    const std::string current = held && held->document_element() ? app_.terminal.KTerminal() : "";
    for (std::size_t p = 0; p < terminals.size(); ++p) {
        auto* b = add<OutlinedButton>("Terminal_" + std::to_string(p), terminals[p].child_value("LElement"),
                                      [this, p] { LockOnDevice(p); });
        // The test for an empty key matters: a terminal without a KElement reads as "" and would
        // otherwise be marked when no terminal is held.
        b->setMarked(!current.empty() && current == terminals[p].child_value("KElement"));
        buttons.push_back(b);
    }
    layoutInPages(buttons, 160);
}

void mcChoixTerminal::LockOnDevice(std::size_t position) {
    pugi::xml_node chosen;
    std::size_t p = 0;
    // Counts the Terminal elements in document order, the order in which the buttons were
    // numbered. A position past the end leaves chosen null, and nothing changes.
    for (pugi::xml_node t : ListeTerminaux->document_element().children("Terminal"))
        if (p++ == position) chosen = t;
    if (!chosen) return;
    // Read before the new terminal replaces the held one. The skin pictures are wanted when no
    // skin is held or the chosen terminal names another; ConfigDownload drops them from its list
    // otherwise.
    std::string heldSkin = app_.terminal.curSkin();
    app_.session.setChargerSkin(heldSkin.empty() || heldSkin != chosen.child_value("KSkin"));
    // The element is copied into a document of its own, so the held terminal does not depend on
    // this screen's list.
    auto terminal = std::make_shared<pugi::xml_document>();
    terminal->append_copy(chosen);
    app_.terminal.setTerminalXML(terminal);
    app_.files.ecritureFichier("monTerminal.xml", *terminal);
    app_.navigation.gotoEtat(RootState::ChargementProfil);
}

} // namespace pupitre

#pragma once

#include "engine/Emetteur.h"
#include "ircodes/IRCodeEditor.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"

#include <string>
#include <vector>

namespace pupitre::test {

// The learning editor as the IR database browser sees it: the action's record, a command field
// that records what it is given, a test that sends the record with the code through the engine,
// and plain caption lines.
class FakeCodeEditor : public IRCodeEditor {
public:
    FakeCodeEditor(Application& app, const std::string& record) : app_(app) { record_.load_string(record.c_str()); }

    pugi::xml_node Commande() const override { return record_.document_element(); }
    void ecrireZoneSaisie(const std::string& text) override { written.push_back(text); }
    void testerApprentissage(const std::string& code) override {
        pugi::xml_document copy;
        pugi::xml_node command = copy.append_copy(Commande());
        command.child("Cd_IR").text().set(code.c_str());
        app_.emetteur.AV_Commande(Sequence(command));
    }
    display::TextField* chargeZoneTexte(display::Element& parent, const std::string& label, const std::string& value,
                                        double x, double y, double = 0) override {
        auto* field = parent.add<display::TextField>("TxtLibelle", label);
        field->setPosition(x, y);
        if (!value.empty()) parent.add<display::TextField>("TxtValeur", value)->setPosition(x + 80, y);
        return field;
    }

    std::vector<std::string> written;

private:
    Application& app_;
    pugi::xml_document record_;
};

} // namespace pupitre::test

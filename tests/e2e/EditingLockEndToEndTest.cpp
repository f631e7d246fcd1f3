// The editing lock against the real service: the terminal's PIN reaches the panel only as its
// hash, and neither the PIN typed nor a wrong one is found in the panel's storage, the service's
// data or its request log.
#include "PanelSession.h"
#include "app/SodiumPinHasher.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"
#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include <QDirIterator>
#include <QFile>

#include <sstream>

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Eight digits: no timestamp or key of a log holds them by chance.
constexpr const char* Pin = "73916482";
constexpr const char* WrongPin = "55017293";
constexpr const char* Keypad = "mcRacine/mcCodeVerrou/";

// The files below the folder that hold the text.
QStringList filesHolding(const QString& folder, const QByteArray& text) {
    QStringList found;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text)) found << file.fileName();
    }
    return found;
}

class EditingLockEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        // The living-room tablet's PIN, as the service keeps it: its hash alone.
        QByteArray bytes = service.readDataFile("1001/terminaux.xml");
        pugi::xml_document terminals;
        ASSERT_TRUE(terminals.load_buffer(bytes.data(), std::size_t(bytes.size())));
        pugi::xml_node first = terminals.document_element().child("Terminal");
        first.remove_child("PINVerrou");
        first.append_child("PINVerrou").text().set(SodiumPinHasher(SodiumPinHasher::minimal()).hash(Pin).c_str());
        std::ostringstream out;
        terminals.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        ASSERT_TRUE(service.writeDataFile("1001/terminaux.xml", QByteArray::fromStdString(out.str())));
        ASSERT_TRUE(service.start());
        panel = std::make_unique<PanelSession>(service.baseUrl().toStdString(),
                                               PeerProcess::built("test-output/e2e-editing-lock"));
    }
    void TearDown() override {
        panel.reset();
        service.stop();
    }
    void typePin(const std::string& pin) {
        for (char c : pin) ASSERT_TRUE(panel->tap(Keypad + std::string("BtnChiffre") + c));
        ASSERT_TRUE(panel->tap(Keypad + std::string("BtnValider")));
    }

    ServiceProcess service;
    std::unique_ptr<PanelSession> panel;
};

TEST_F(EditingLockEndToEnd, SigningOutAsksForThePinThatNoFileOrLogHoldsInTheClear) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    ASSERT_TRUE(p.waitVisible("mcRacine/clipTelcoUnique/mcActions/103", std::chrono::seconds(30)));
    ASSERT_TRUE(p.tap("mcRacine/mcBtnAccueil"));
    ASSERT_TRUE(p.waitVisible("mcRacine/clipAccueil/BtnConnexion"));
    ASSERT_TRUE(p.tap("mcRacine/clipAccueil/BtnConnexion"));
    ASSERT_TRUE(p.waitVisible(Keypad + std::string("BtnValider")));
    p.snapshot("01-clavier");

    typePin(WrongPin);
    auto* message = dynamic_cast<display::TextField*>(p.find(Keypad + std::string("TxtMessage")));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->textContent(), "Code incorrect");
    EXPECT_EQ(p.app().root->currentState(), RootState::AffichageModules);

    typePin(Pin);
    ASSERT_TRUE(p.waitFor([&] { return p.app().root->currentState() == RootState::Connexion; }));

    for (const char* pin : {Pin, WrongPin}) {
        EXPECT_EQ(filesHolding(p.storagePath(), pin), QStringList()) << pin;
        EXPECT_EQ(filesHolding(service.dataDir(), pin), QStringList()) << pin;
        EXPECT_FALSE(service.logText().contains(pin)) << pin;
    }
    // The panel did get the hash.
    EXPECT_EQ(filesHolding(p.storagePath(), "$argon2id$").size(), 1);
}

} // namespace

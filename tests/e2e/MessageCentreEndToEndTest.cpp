// The status bar's count and the message centre against the real service: a message read and
// one deleted reach the member's data, and the count falls after the centre closes.
#include "PanelSession.h"
#include "messaging/mcCorpsMessage.h"
#include "messaging/mcListeEnteteMessage.h"
#include "messaging/mcMessagerie.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"
#include "shell/mcTimerMessage.h"
#include "support/PeerProcess.h"
#include "support/ServiceProcess.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace pupitre;
using namespace pupitre::test;

namespace {

constexpr const char* Counter = "mcRacine/clipTimerMessages/clipCompteurMessage";
// Ends with a slash so that a line's name, such as "Msg5", can be appended directly.
constexpr const char* Lines = "mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe/ListeEnteteMessage/";

// Keeps the service and the panel for one test, and reads the outcome on both sides: the count
// from the panel's stage, the messages from the service's own data file. The service starts first
// because the panel needs its base URL, and the panel is released before the service stops.
class MessageCentreEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.start());
        panel = std::make_unique<PanelSession>(service.baseUrl().toStdString(),
                                               PeerProcess::built("test-output/e2e-message-centre"));
    }
    void TearDown() override {
        panel.reset();
        service.stop();
    }
    // The member's message of that key as the service keeps it; empty when there is none.
    pugi::xml_node stored(const char* key) {
        QByteArray bytes = service.readDataFile("1001/messages.xml");
        // Loading replaces the whole document, so a node returned by an earlier call is no longer
        // valid after this. Use each result before calling again.
        messages.load_buffer(bytes.data(), std::size_t(bytes.size()));
        // With no document element the search runs on a null node and gives a null node, whose
        // child values read as "". Conditions can therefore call this while the data is not there
        // yet.
        return messages.document_element().find_child([key](pugi::xml_node m) {
            return std::string(m.child_value("KMessage")) == key;
        });
    }
    std::string counterText() {
        auto* bar = dynamic_cast<mcTimerMessage*>(panel->find("mcRacine/clipTimerMessages"));
        // A missing bar reads as "", which lets a wait go on instead of failing on a null pointer.
        return bar ? bar->txtCompteurMessage->textContent() : "";
    }

    ServiceProcess service;
    std::unique_ptr<PanelSession> panel;
    pugi::xml_document messages;
};

TEST_F(MessageCentreEndToEnd, ReadAndDeleteFromTheCountThenTheCountFalls) {
    PanelSession& p = *panel;
    ASSERT_EQ(p.setUpDemoMember(), "");
    // The first poll comes soon after the home screen first shows (the session's setting).
    ASSERT_TRUE(p.waitVisible(Counter));
    EXPECT_EQ(counterText(), "3 messages");
    p.snapshot("01-compteur");

    ASSERT_TRUE(p.tap(Counter));
    ASSERT_TRUE(p.waitVisible(std::string(Lines) + "Msg6"));
    ASSERT_TRUE(p.tap(std::string(Lines) + "Msg5"));
    auto* centre = dynamic_cast<mcMessagerie*>(p.find("mcRacine/mcMessagerie"));
    ASSERT_TRUE(centre);
    EXPECT_NE(centre->ListeEnteteMessage->CorpsMessage->ContenuMessage.find("Bonne utilisation"), std::string::npos);
    // The read mark reaches the service some time after the tap, so the stored file is read again
    // until it shows.
    ASSERT_TRUE(p.waitFor([&] { return std::string(stored("5").child_value("Vu")) == "1"; }));
    p.snapshot("02-message-ouvert");

    ASSERT_TRUE(p.tap(std::string(Lines) + "Msg3"));
    ASSERT_TRUE(p.waitVisible("mcRacine/mcMessagerie/BtnSupprimer"));
    ASSERT_TRUE(p.tap("mcRacine/mcMessagerie/BtnSupprimer"));
    ASSERT_TRUE(p.waitVisible("mcRacine/MessageUtilisateur/BtnConfirmer")) << "asked first";
    // Before the confirmation the service must still hold the message: pressing the delete button
    // alone removes nothing.
    EXPECT_TRUE(stored("3"));
    ASSERT_TRUE(p.tap("mcRacine/MessageUtilisateur/BtnConfirmer"));
    ASSERT_TRUE(p.waitFor([&] { return !p.find(std::string(Lines) + "Msg3"); }));
    // Checked without a wait: once the line has left the list, the service must already have
    // deleted the message. The panel may not drop the line first.
    EXPECT_FALSE(stored("3")) << "deleted at the service";
    // The neighbouring message must survive, which shows that the deletion took one key only.
    EXPECT_TRUE(stored("4"));
    p.snapshot("03-message-supprime");

    ASSERT_TRUE(p.tap("mcRacine/mcMessagerie/BtnFermer"));
    // Also without a wait: the tap itself has to take the centre off the stage.
    EXPECT_FALSE(p.find("mcRacine/mcMessagerie"));
    // Of the three messages counted at the start, number 5 was read and number 3 deleted, which
    // leaves 1 and the singular text. The count may take a moment to follow the closing.
    ASSERT_TRUE(p.waitFor([&] { return counterText() == "1 message"; }));
    p.snapshot("04-compteur-apres");
}

} // namespace

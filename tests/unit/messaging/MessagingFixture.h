/*
 * Sets a test up with the home screen on display and its message counter in place, then offers
 * short steps that play both the user and the server. The free functions write the server's XML
 * answers: summary for the periodic poll, messageList for the detail request sent when the centre
 * opens. The accessors look their element up on the screen at each call, so the centre has to be
 * open before its list or lines can be reached. Time is the fake loop's and moves when a test
 * advances it.
 */
#pragma once

#include "unit/remote/RemoteFixture.h"
#include "messaging/mcCorpsMessage.h"
#include "messaging/mcEnteteMessage.h"
#include "messaging/mcListeEnteteMessage.h"
#include "messaging/mcMessagerie.h"
#include "platform/display/RectElement.h"
#include "shell/SkinnedButton.h"
#include "shell/mcTimerMessage.h"

#include <string>
#include <vector>

namespace pupitre::test {

// A message of the list document.
struct TestMessage {
    std::string key;
    std::string title;
    std::string vu = "0";
    std::string body = "Corps";
};

inline std::string messageList(const std::vector<TestMessage>& messages) {
    std::string xml = "<Messages>";
    // The texts go into the XML unescaped, so a title or body holding & or < must be given already
    // escaped.
    for (const TestMessage& m : messages)
        xml += "<Message><KMessage>" + m.key + "</KMessage><DMessage>0" + m.key + "/03/2025</DMessage><Titre>" +
               m.title + "</Titre><Contenu>" + m.body + "</Contenu><Vu>" + m.vu + "</Vu></Message>";
    return xml + "</Messages>";
}

inline std::string summary(const std::vector<std::string>& vus) {
    std::string xml = "<Messages>";
    // Keys count from 1 in list order: {"0", "1"} gives message 1 with Vu 0 and message 2 with Vu
    // 1.
    for (std::size_t i = 0; i < vus.size(); ++i)
        xml += "<Message KMessage=\"" + std::to_string(i + 1) + "\" Vu=\"" + vus[i] + "\"/>";
    return xml + "</Messages>";
}

// The home screen shown with its status bar; the centre's skin parts and captions in place.
class MessagingTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        pugi::xml_node skins = app.globals.skinXML()->document_element().child("PlateForme");
        struct Part {
            const char* name;
            int width, height;
        };
        for (Part part : {Part{"mcFondMessagerie", 900, 560}, Part{"mcBtnSupprMsg", 140, 34}, Part{"mcBtnFermerMsg", 140, 34}}) {
            pugi::xml_node skin = skins.append_child("Skin");
            skin.append_attribute("ref").set_value(part.name);
            pugi::xml_node size = skin.append_child("dimension");
            size.append_attribute("largeur").set_value(part.width);
            size.append_attribute("hauteur").set_value(part.height);
            pugi::xml_node zone = skin.append_child("texte1");
            for (auto [k, v] : {std::pair{"font", "Arial"}, {"color", "0x111111"}, {"size", "12"}, {"alignH", "1"}, {"alignV", "C"}})
                zone.append_attribute(k).set_value(v);
            platform.storageImpl.write(std::string("img/skins/") + part.name + ".png", FakePictures::encode(part.width, part.height));
        }
        pugi::xml_node catalogue = app.globals.fluxMsgXML()->document_element();
        for (auto [key, text] : {std::pair{"fTxtSupprimer", "Supprimer"}, {"fTxtFermer", "Fermer"},
                                 {"MsgErrRefus", "Refusé"}, {"MsgErrIdentification", "Identité refusée"}}) {
            pugi::xml_node msg = catalogue.append_child("Msg");
            msg.append_attribute("nom").set_value(key);
            msg.append_attribute("langue").set_value("fr");
            msg.text().set(text);
        }
        // The first tick of the status bar comes at 07/03/2025 09:05:03 (UTC).
        ASSERT_EQ(platform.loopImpl.activeTimers(), 0u);
        // The clock is set while no timer exists, so the home screen's timers count from StartMs,
        // 09:04:53, and ten seconds later it is 09:05:03.
        platform.loopImpl.setNow(StartMs);
        showHome();
    }

    mcTimerMessage& bar() { return *dynamic_cast<mcTimerMessage*>(app.root->clipTimerMessages.get()); }
    mcMessagerie* centre() { return dynamic_cast<mcMessagerie*>(at("mcRacine/mcMessagerie")); }
    // Call it with the centre open: the pointer from centre() is dereferenced as it comes.
    mcListeEnteteMessage& list() { return *centre()->ListeEnteteMessage; }
    mcEnteteMessage* line(int id) { return dynamic_cast<mcEnteteMessage*>(at(Lines + std::to_string(id))); }

    void seconds(double s) {
        // Fractions are cut to whole milliseconds, so 0.5 advances 500; runPending then works off
        // what is queued.
        platform.loopImpl.advance(std::int64_t(s * 1000));
        platform.loopImpl.runPending();
    }
    bool polling() const { return open(Poll); }
    // The first poll (10 s after the home screen) answered with the summary.
    void answerFirstPoll(const std::vector<std::string>& vus = {"0", "1"}) {
        seconds(10);
        reply(Poll, summary(vus));
    }
    // Opens the centre from the counter and answers its list.
    void openCentre(const std::vector<TestMessage>& messages) {
        tap(Counter);
        // A failed assertion leaves this helper only; the calling test goes on.
        ASSERT_TRUE(centre());
        reply("Cmde=getDiffusesDetail&", messageList(messages));
    }
    // The delete button, then the confirming choice of its question.
    void deleteSelected() {
        tap("mcRacine/mcMessagerie/BtnSupprimer");
        tap("mcRacine/MessageUtilisateur/BtnConfirmer");
    }
    std::vector<TestMessage> numbered(int count) {
        std::vector<TestMessage> messages;
        // Keys run 10, 20, 30 while titles run 1, 2, 3, so a test can tell a key from a position.
        // Vu and body keep their defaults.
        for (int i = 1; i <= count; ++i) messages.push_back({std::to_string(10 * i), "Titre " + std::to_string(i)});
        return messages;
    }
    std::size_t sent(const std::string& urlPart) const {
        std::size_t n = 0;
        // Each comparison adds 0 or 1, so an address counts once however often it holds the part.
        for (const std::string& url : platform.httpImpl.urls()) n += url.find(urlPart) != std::string::npos;
        return n;
    }

    static constexpr std::int64_t StartMs = 1741338303000 - 10'000;
    // The closing & keeps a search for this text from also matching getDiffusesDetail.
    static constexpr const char* Poll = "Message.php?Cmde=getDiffuses&";
    static constexpr const char* Counter = "mcRacine/clipTimerMessages/clipCompteurMessage";
    static constexpr const char* Lines = "mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe/ListeEnteteMessage/Msg";
};

} // namespace pupitre::test

#pragma once

#include "TestPlatform.h"
#include "engine/Emetteur.h"
#include "engine/PressedCommand.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/PressPort.h"
#include "support/HeldElement.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>
#include <string>
#include <vector>
#include "support/EngineProbe.h"

namespace pupitre::test {

// An action button as the remote pages make them: an element with its record and counter.
class PressedButton : public display::Element, public PressedCommand {
public:
    explicit PressedButton(const std::string& record) { commande.load_string(record.c_str()); }
    pugi::xml_node Commande() const override { return commande.first_child(); }
    int nbPressed() const override { return counter; }
    void setNbPressed(int count) override { counter = count; }

    pugi::xml_document commande;
    int counter = 0;
};

inline XmlDocument xmlDocument(const std::string& text) {
    auto doc = std::make_shared<pugi::xml_document>();
    EXPECT_TRUE(doc->load_string(text.c_str())) << text;
    return doc;
}

// One element of XML text as a sequence container or a command record.
inline Sequence sequenceOf(const std::string& text) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_string(text.c_str())) << text;
    return Sequence(doc.first_child());
}

// Bytes made readable: CR, LF and other control bytes escaped.
inline std::string shown(const std::string& bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c < 0x20 || c >= 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += char(c);
        }
    }
    return out;
}

// The engine on the test platform, with a pressed element and the device lists of a small home.
class EngineTest : public ::testing::Test {
protected:
    // Indices of the engine's connections on the test platform.
    static constexpr std::size_t GCIR = 0, GCRS232 = 1, Ethernet = 2, USBUIRT = 3, OWN = 4;

    EngineTest() {
        engine.setDeviceList(Emetteur::DeviceList::GlobalCache, xmlDocument(
            "<Liste>"
            "<IRT><KIRTrans>1</KIRTrans><Type>7</Type><AdresseIPDirecte>10.0.0.7</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>3</AdresseConnecteur></IRT>"
            "<IRT><KIRTrans>2</KIRTrans><Type>20</Type><AdresseIPDirecte>10.0.0.8</AdresseIPDirecte>"
            "<AdresseModule>2</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT>"
            "<IRT><KIRTrans>3</KIRTrans><Type>21</Type><AdresseIPDirecte>10.0.0.9</AdresseIPDirecte>"
            "<AdresseModule>1</AdresseModule><AdresseConnecteur>2</AdresseConnecteur></IRT>"
            "<IRT><KIRTrans>8</KIRTrans><Type>7</Type><SsType>2</SsType><AdresseIPDirecte>10.0.0.18</AdresseIPDirecte>"
            "<AdresseModule>2</AdresseModule><AdresseConnecteur>1</AdresseConnecteur></IRT>"
            "</Liste>"));
        engine.setDeviceList(Emetteur::DeviceList::IrTrans, xmlDocument(
            "<Liste><IRT><KIRTrans>4</KIRTrans><Type>6</Type><AdresseIPDirecte>10.0.0.6</AdresseIPDirecte></IRT></Liste>"));
        engine.setDeviceList(Emetteur::DeviceList::Hue, xmlDocument(
            "<Liste><IRT><KIRTrans>5</KIRTrans><Type>26</Type><AdresseIP>10.0.0.5</AdresseIP>"
            "<LIRTrans>hueuser</LIRTrans></IRT></Liste>"));
        engine.applyProfileAddresses(ProfileAddresses{
            .ServeurOWNIP = "10.0.0.13",
            .ServeurOWNPort = 20000,
            .ZIBASEIP = "10.0.0.10",
            .USBUIRT_IP = "10.0.0.11",
            .USBUIRT_Port = 9000,
            .EvntGhstIP = "10.0.0.12",
            .EvntGhstPort = 9001,
        });
        globals.setKSalle("1");
        pressedElement.element = &button;
    }

    ScriptedTcp& tcp(std::size_t i) { return platform.tcp(i); }
    const std::vector<std::string>& writes(std::size_t i) { return tcp(i).log()->writes; }
    const std::vector<std::string>& events(std::size_t i) { return tcp(i).log()->events; }

    // Plays the devices' side: accepts every connection being made and opens the OpenWebNet
    // command channel.
    void playPeers() {
        for (std::size_t i = 0; i < 5; ++i)
            if (tcp(i).state() == TcpConnection::State::Connecting) {
                tcp(i).acceptConnection();
                if (i == OWN) {
                    tcp(i).receive("*#*1##");
                    tcp(i).receive("*#*1##");
                }
            }
    }

    // Texts sent as EventGhost datagrams, in order: the walk tests' observable steps.
    std::vector<std::string> datagramTexts() const {
        std::vector<std::string> texts;
        for (const auto& d : platform.udpImpl.sent) texts.push_back(d.bytes);
        return texts;
    }

    void press() {
        engine.EffetDown();
    }
    bool pressEnded() const { return !engine.bActionEnCours() && button.alpha() == 1; }

    TestPlatform platform;
    Globals globals{platform, "http://127.0.0.1:1/app/"};
    test::HeldElement pressedElement;
    Emetteur engine{platform, engineContextOf(globals, pressedElement)};
    PressedButton button{"<Action/>"};
};

// A step that sends its text as a datagram and ends at once.
inline std::string udpStep(const std::string& text, const std::string& pause = "0") {
    return "<Seq><PltPr>28</PltPr><URL>127.0.0.1:9</URL><Cd_IR>" + text + "</Cd_IR><Ps>" + pause + "</Ps></Seq>";
}

inline std::string sequences(const std::vector<std::string>& steps) {
    std::string text = "<Sequences>";
    for (const auto& s : steps) text += s;
    return text + "</Sequences>";
}

} // namespace pupitre::test

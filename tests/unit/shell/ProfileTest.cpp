/*
 * Checks how Globals takes a member profile apart: identity into its own fields, device addresses
 * to a callback, passwords into the protected store. A profile is parsed, handed to lectureProfil,
 * and the platform loop is run before results are read. Profile files that still hold passwords
 * are rewritten without them. The fixture's platform holds both the file storage and the secret
 * store, so each test can compare the two.
 */
#include "TestPlatform.h"
#include "shell/Globals.h"

#include <gtest/gtest.h>

using namespace pupitre;

class Profile : public ::testing::Test {
protected:
    // The node points into the shared doc, and the next load replaces that document, so a node
    // must be used before load is called again.
    pugi::xml_node load(const std::string& children) {
        doc.load_string(("<Membre>" + children + "</Membre>").c_str());
        return doc.document_element();
    }
    // The callback writes to locals by reference, so it has to run before this returns. Running
    // the pending work makes that happen, and the flag catches a callback that never came, which
    // would otherwise look like a profile with empty addresses.
    ProfileAddresses read(const pugi::xml_node& profile) {
        ProfileAddresses got;
        bool called = false;
        globals.lectureProfil(profile, [&](const ProfileAddresses& a) {
            got = a;
            called = true;
        });
        platform.loopImpl.runPending();
        EXPECT_TRUE(called);
        return got;
    }
    test::TestPlatform platform;
    Globals globals{platform, "http://service/app/"};
    pugi::xml_document doc;
};

TEST_F(Profile, CopiesIdentityAndDeviceAddresses) {
    auto a = read(load("<KMembre>12</KMembre><Pseudo>marie</Pseudo><Langue>en</Langue>"
                       "<ServeurOWNIP>10.0.0.5</ServeurOWNIP><ServeurOWNPort>20000</ServeurOWNPort>"
                       "<ZIBASEIP>10.0.0.6</ZIBASEIP><USBUIRT_IP>10.0.0.7</USBUIRT_IP>"
                       "<EvntGhstIP>10.0.0.8</EvntGhstIP><EvntGhstPort>33333</EvntGhstPort>"));
    EXPECT_EQ(globals.KMembre(), "12");
    EXPECT_EQ(globals.Pseudo(), "marie");
    EXPECT_EQ(globals.curLangue(), "en");
    // The profile above has no KSalle element, so this value comes from Globals itself.
    EXPECT_EQ(globals.KSalle(), "1");
    EXPECT_EQ(a.ServeurOWNIP, "10.0.0.5");
    EXPECT_EQ(a.ServeurOWNPort, 20000);
    EXPECT_EQ(a.ZIBASEIP, "10.0.0.6");
    EXPECT_EQ(a.USBUIRT_IP, "10.0.0.7");
    EXPECT_EQ(a.USBUIRT_Port, 0); // absent
    EXPECT_EQ(a.EvntGhstPort, 33333);
}

TEST_F(Profile, PortsOutOfRangeAreNoPort) {
    // The values cover one past a signed 32-bit integer, a huge and a non-numeric floating value,
    // a negative, one past the highest port, and more digits than 64 bits hold. Each gives 0, the
    // same as an absent element; 65535 is still accepted.
    for (const char* port : {"2147483648", "1e308", "-1", "65536", "nan", "99999999999999999999"}) {
        std::string text = port;
        auto a = read(load("<ServeurOWNPort>" + text + "</ServeurOWNPort><USBUIRT_Port>" + text +
                           "</USBUIRT_Port><EvntGhstPort>" + text + "</EvntGhstPort>"));
        EXPECT_EQ(a.ServeurOWNPort, 0) << port;
        EXPECT_EQ(a.USBUIRT_Port, 0) << port;
        EXPECT_EQ(a.EvntGhstPort, 0) << port;
    }
    EXPECT_EQ(read(load("<USBUIRT_Port>65535</USBUIRT_Port>")).USBUIRT_Port, 65535);
}

TEST_F(Profile, WithoutLangueTheChosenLanguageStays) {
    globals.setCurLangue("en");
    read(load("<KMembre>12</KMembre>"));
    EXPECT_EQ(globals.curLangue(), "en");
    // An empty element counts as absent and does not blank the language.
    read(load("<KMembre>12</KMembre><Langue></Langue>"));
    EXPECT_EQ(globals.curLangue(), "en");
    read(load("<KMembre>12</KMembre><Langue>fr</Langue>"));
    EXPECT_EQ(globals.curLangue(), "fr");
}

TEST_F(Profile, PasswordComesFromTheProtectedStore) {
    // The profile carries no MDP, so the value can only come from the store, and its & and = come
    // back unchanged.
    platform.secureImpl.secrets[globals.passwordEntry("12")] = "s3cret&x=1";
    read(load("<KMembre>12</KMembre>"));
    EXPECT_EQ(globals.MDP(), "s3cret&x=1");
}

TEST_F(Profile, OlderProfileStillSignsInAndIsMigrated) {
    // Reading the file's profile must do three things: sign in with the old password, put it in
    // the store, and rewrite the file without it while keeping the other elements.
    platform.storageImpl.write("profil.xml", "<Membre><KMembre>12</KMembre><MDP>old-pw</MDP></Membre>");
    auto stored = globals.lectureFichier("profil.xml");
    read(stored->document_element());
    EXPECT_EQ(globals.MDP(), "old-pw");
    EXPECT_EQ(platform.secureImpl.secrets[globals.passwordEntry("12")], "old-pw");
    const std::string& file = platform.storageImpl.files().at("profil.xml");
    EXPECT_EQ(file.find("old-pw"), std::string::npos);
    EXPECT_NE(file.find("<KMembre>12</KMembre>"), std::string::npos);
}

TEST_F(Profile, StoredProfileNeverHoldsThePassword) {
    globals.writeProfile(load("<KMembre>12</KMembre><MDP>typed</MDP><Pseudo>m</Pseudo>"));
    const std::string& file = platform.storageImpl.files().at("profil.xml");
    // Searching for the element name also rules out an empty MDP element left behind.
    EXPECT_EQ(file.find("MDP"), std::string::npos);
    EXPECT_NE(file.find("<Pseudo>m</Pseudo>"), std::string::npos);
}

TEST_F(Profile, GatewayPasswordLivesOnlyInTheProtectedStore) {
    const std::string entry = globals.gatewayPasswordEntry("12");
    // A downloaded profile is stored without it; reading it hands it to the store.
    pugi::xml_node downloaded = load("<KMembre>12</KMembre><ServeurOWNMDP>12345</ServeurOWNMDP>");
    globals.writeProfile(downloaded);
    EXPECT_EQ(platform.storageImpl.files().at("profil.xml").find("12345"), std::string::npos);
    read(downloaded);
    EXPECT_EQ(platform.secureImpl.secrets[entry], "12345");

    // A profile file that held it (with the member password) loses both once they are stored.
    platform.storageImpl.write("profil.xml",
                               "<Membre><KMembre>12</KMembre><MDP>pw</MDP><ServeurOWNMDP>777</ServeurOWNMDP></Membre>");
    // The loaded document has to outlast the pending work that read runs; as a temporary it lives
    // until the end of this statement, which covers that.
    read(globals.lectureFichier("profil.xml")->document_element());
    EXPECT_EQ(platform.secureImpl.secrets[entry], "777");
    const std::string& file = platform.storageImpl.files().at("profil.xml");
    EXPECT_EQ(file.find("777"), std::string::npos);
    EXPECT_EQ(file.find("<MDP>"), std::string::npos);
    EXPECT_NE(file.find("<KMembre>12</KMembre>"), std::string::npos);

    // A profile without the element keeps the stored one; an empty element removes it.
    read(load("<KMembre>12</KMembre>"));
    EXPECT_EQ(platform.secureImpl.secrets[entry], "777");
    read(load("<KMembre>12</KMembre><ServeurOWNMDP/>"));
    // The entry must be gone, not merely blank, hence the count.
    EXPECT_EQ(platform.secureImpl.secrets.count(entry), 0u);
}

// Two panels on one device (another data folder, another service, another member) each keep
// their own password: signing one in leaves the other's as it was.
TEST(PasswordEntries, EachPanelKeepsItsOwn) {
    test::TestPlatform platform;
    Globals first(platform, "http://one/app/"), otherService(platform, "http://two/app/");
    const std::string entry = first.passwordEntry("12");
    EXPECT_NE(entry, otherService.passwordEntry("12"));
    EXPECT_NE(entry, first.passwordEntry("13"));
    // The entry name is worked out at each call from the storage location, the service address and
    // the member, so the same Globals gives another name here and the first one again once the
    // location is restored.
    platform.storageImpl.setLocation("mem:/second-panel/");
    EXPECT_NE(entry, first.passwordEntry("12"));
    platform.storageImpl.setLocation("mem:/");
    EXPECT_EQ(entry, first.passwordEntry("12"));

    pugi::xml_document profile;
    profile.load_string("<Membre><KMembre>12</KMembre><MDP>second</MDP></Membre>");
    platform.secureImpl.secrets[entry] = "first";
    otherService.lectureProfil(profile.document_element(), nullptr); // an older profile: migrated
    platform.loopImpl.runPending();
    // This panel's entry already holds "first", which wins over the MDP in the profile; the other
    // panel had no entry and took "second" from it.
    first.lectureProfil(profile.document_element(), nullptr);
    platform.loopImpl.runPending();
    EXPECT_EQ(otherService.MDP(), "second");
    EXPECT_EQ(first.MDP(), "first");
    EXPECT_EQ(platform.secureImpl.secrets[entry], "first");
    EXPECT_EQ(platform.secureImpl.secrets[otherService.passwordEntry("12")], "second");
}

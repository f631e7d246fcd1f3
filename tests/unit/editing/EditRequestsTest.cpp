/*
 * Pins the text of the requests that edit a remote: placing, moving and removing an action,
 * listing the unplaced ones and storing a code. Each test builds a request through EditRequests,
 * turns it into a URL with ServiceRequests::target and compares it with a literal, so parameter
 * names, order and encoding are checked together. Tests that compare whole URLs set the clock
 * first, because its value ends the URL as var.
 */
#include "TestPlatform.h"
#include "editing/EditRequests.h"
#include "service/ServiceRequests.h"

#include <gtest/gtest.h>

using namespace pupitre;
using namespace pupitre::test;

namespace {

class EditRequestForms : public ::testing::Test {
protected:
    std::string url(const ServiceRequests::Request& request) { return requests.target(request); }
    // The node returned points into doc, so it is valid until the next call, which resets that
    // document.
    pugi::xml_node record(const std::string& fields) {
        doc.reset();
        doc.load_string(("<Action>" + fields + "</Action>").c_str());
        return doc.document_element();
    }

    // Must stay declared before requests, whose initializer takes it: members are built in
    // declaration order.
    TestPlatform platform;
    ServiceRequests requests{platform, [] {
                                 RequestIdentity id;
                                 id.currentBase = "http://svc/app/";
                                 id.fullIdentity = "&KMembre=12";
                                 return id;
                             }};
    pugi::xml_document doc;
};

} // namespace

TEST_F(EditRequestForms, PlacementEditsCarryTheirKeysInOrder) {
    platform.loopImpl.setNow(1000);
    EXPECT_EQ(url(EditRequests::placement("5", "mcB3", 1, "101")),
              "http://svc/app/Interface.php?Cmde=fcreer&KMembre=12&KMateriel=5&PosMatrice=mcB3&Page=1&KAction=101&var=1000");
    EXPECT_EQ(url(EditRequests::relocation("5", "mcG8", 0, "101")),
              "http://svc/app/Interface.php?Cmde=fsetPosMatrice&KMembre=12&KMateriel=5&PosMatrice=mcG8&Page=0&KAction=101&var=1000");
    EXPECT_EQ(url(EditRequests::removal("5", 2, "101")),
              "http://svc/app/Interface.php?Cmde=fsupprimer&KMembre=12&KMateriel=5&Page=2&KAction=101&var=1000");
    // The final true becomes Avancee=1.
    EXPECT_EQ(url(EditRequests::unplacedActions("1", "5", 3, true)),
              "http://svc/app/Action.php?Cmde=fgetActionNotPlaced&KMembre=12&KCategorie=1&KMateriel=5&Page=3&Avancee=1&var=1000");
}

TEST_F(EditRequestForms, StoreRequestByDriverAndKind) {
    platform.loopImpl.setNow(7);
    // With Vnc 1 the code is stored under BsSr (40) instead of the action's own key (101); with
    // Vnc 0 a BsSr that is present is ignored. A nullopt url means that the driver in PltPr gives
    // no store request.
    struct Case {
        const char* fields;
        std::optional<std::string> url;
    } cases[] = {
        {"<PltPr>7</PltPr><Vnc>0</Vnc><BsSr>40</BsSr>",
         "http://svc/app/Action.php?Cmde=setGCCommande&KMembre=12&GCCommande=1%2C38000&KMateriel=5&KAction=101&var=7"},
        {"<PltPr>7</PltPr><Vnc>1</Vnc><BsSr>40</BsSr>",
         "http://svc/app/Action.php?Cmde=setGCCommande&KMembre=12&GCCommande=1%2C38000&KMateriel=5&KAction=40&var=7"},
        {"<PltPr>3</PltPr><Vnc>0</Vnc>",
         "http://svc/app/Action.php?Cmde=setHTTPCommande&KMembre=12&HTTPCommande=1%2C38000&KMateriel=5&KAction=101&var=7"},
        {"<PltPr>1</PltPr><Vnc>0</Vnc>",
         "http://svc/app/Action.php?Cmde=setRS232Commande&KMembre=12&RS232Commande=1%2C38000&KMateriel=5&KAction=101&var=7"},
        {"<PltPr>2</PltPr><Vnc>1</Vnc><BsSr>40</BsSr>",
         "http://svc/app/Action.php?Cmde=setRS232Commande&KMembre=12&RS232Commande=1%2C38000&KMateriel=5&KAction=40&var=7"},
        {"<PltPr>20</PltPr><Vnc>0</Vnc>",
         "http://svc/app/Action.php?Cmde=setRS232Commande&KMembre=12&RS232Commande=1%2C38000&KMateriel=5&KAction=101&var=7"},
        {"<PltPr>4</PltPr><Vnc>0</Vnc>",
         "http://svc/app/Action.php?Cmde=setRS232Commande&KMembre=12&RS232Commande=1%2C38000&KMateriel=5&KAction=101&var=7"},
        {"<PltPr>6</PltPr><Vnc>0</Vnc>", std::nullopt},
        {"<PltPr>28</PltPr><Vnc>0</Vnc>", std::nullopt},
    };
    for (const Case& c : cases) {
        auto request = EditRequests::storeCode(record(c.fields), "5", 101, "1,38000");
        // A missing request is compared as nullopt instead of being dereferenced.
        EXPECT_EQ(request ? std::optional<std::string>(url(*request)) : std::nullopt, c.url) << c.fields;
    }
}

TEST_F(EditRequestForms, StoredCodeIsEncodedOnce) {
    auto request = EditRequests::storeCode(record("<PltPr>3</PltPr><Vnc>0</Vnc>"), "5", 9, "http://box/a?b=1&c=%41 é");
    ASSERT_TRUE(request);
    std::string sent = url(*request);
    // The percent sign of %41 is itself escaped, giving %2541, and é becomes its two UTF-8 bytes.
    // The & at both ends proves that the value is complete.
    EXPECT_NE(sent.find("&HTTPCommande=http%3A%2F%2Fbox%2Fa%3Fb%3D1%26c%3D%2541%20%C3%A9&"), std::string::npos) << sent;
}

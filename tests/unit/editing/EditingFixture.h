/*
 * Sets up the placement editor on a fake remote, with the skin, pictures, equipment and emitter
 * that its dialogs need. SetUp prepares the surroundings, then edit() loads a page of actions and
 * attaches a fresh editor; the helpers that reach cells, dialogs or the selection go through that
 * editor, so edit() has to come first. Taps go through the finger and pending loop work, as on the
 * panel. The remote's lvMesActions is the shared state: the editor displays it, a reload replaces
 * it and tests read it back.
 */
#pragma once

#include "editing/EditingCell.h"
#include "editing/mcActionsModif.h"
#include "editing/mcApprentissage.h"
#include "editing/mcConfigurateur.h"
#include "platform/display/Label.h"
#include "platform/display/ListControl.h"
#include "platform/display/PictureElement.h"
#include "platform/display/MultilineText.h"
#include "platform/display/ProgressBar.h"
#include "platform/display/RadioButton.h"
#include "remote/EditableRemote.h"
#include "remote/RemotePages.h"
#include "shell/SkinnedButton.h"
#include "unit/remote/RemoteFixture.h"

#include <string>
#include "support/EngineProbe.h"

namespace pupitre::test {

// An action of the demo equipment 5 on the remote grid.
inline std::string editAction(const std::string& key, const std::string& cell, const std::string& extra = "",
                              int page = 0) {
    // The page is written twice, as an attribute and as Pg, and the code derives from the key: key
    // 120 gives code120. The extra text goes last, so an element repeated there does not hide the
    // earlier one from child_value, which reads the first.
    return "<Action Page=\"" + std::to_string(page) + "\"><Kctn>" + key + "</Kctn><Pg>" + std::to_string(page) +
           "</Pg><KMtrl>5</KMtrl><PsMtrc>" + cell + "</PsMtrc><KBtn>btn</KBtn><Vnc>0</Vnc><Lctn>Action " + key +
           "</Lctn><Cmprtmnt>1</Cmprtmnt><Cd_IR>code" + key + "</Cd_IR>" + extra + "</Action>";
}

// The remote as the placement editor sees it: a page document, a background with an information
// line, and a reload of the document from the service, as a remote of the panel does.
class FakeRemote : public display::Element, public EditableRemote, public RemotePageOwner {
public:
    // This name is the first segment of the Editor path used by the fixture below.
    explicit FakeRemote(Application& app) : Element("clipKCategorie1"), app_(app) {
        fond = add<mcBoutonInterface>(app);
        fond->chargeSkin("mcFondTU", {.captions = {"", "", "", ""}});
        fond->setName("mcFondTelco");
    }
    // The fake is its own page owner and its own view, so the editor deals with a single object.
    RemotePageOwner& pages() override { return *this; }
    display::Element& remoteView() override { return *this; }
    std::string remoteCategory() const override { return KCategorie; }
    mcBoutonInterface* remoteBackground() const override { return fond; }
    // Counted so that a test can tell whether the editor asked for it.
    void gestionActivation() override { ++activations; }
    // The reload is asynchronous: nothing changes until the answer is delivered. The callback
    // holds this, so the remote must still exist at that moment.
    void rafraichirAction() override {
        ServiceRequests::Request r;
        r.endpoint = "Interface.php";
        r.command = "fgetSome";
        r.keys = {{"KMateriel", "5"}};
        app_.requests.send(r, [this](const ServiceAnswer& answer) {
            // A failed answer, or one that carries a message, leaves the current document and page
            // count as they were.
            if (!answer.ok || answer.hasMsg()) return;
            // The document and the last page are replaced before the editor redraws, since it is
            // handed this remote to display.
            lvMesActions = answer.document;
            setMaxPage(RemotePages::lastPage(answer.root()));
            if (editor) editor->afficheActions(*this);
        });
    }
    // Redrawing the matrix, changing page and swiping have no effect on this remote.
    void afficheMatrice() override {}
    void gotoPage(int) override {}
    void onSwipe(const display::Event&) override {}

    std::string KCategorie = "1";
    mcBoutonInterface* fond = nullptr;
    // Null until edit() sets it, hence the test before a reload redraws.
    mcActionsModif* editor = nullptr;
    int activations = 0;

private:
    Application& app_;
};

// The placement editor on a remote in the right slot of the multi-remote view, over the demo
// equipment 5 (a Global Caché infrared television) of room 1.
class EditingTest : public RemoteTest {
protected:
    void SetUp() override {
        RemoteTest::SetUp();
        app.root->setVisible(false);
        // Dialogs as wide as the room left of the edited remote, tall enough for their lines.
        std::string skin = skinDocument();
        std::string dialog = "<Skin ref=\"mcFondDialog\"><dimension largeur=\"800\" hauteur=\"400\"/><marge PadH=\"50\"";
        // The text searched for must match the shared skin document exactly. If it is not found,
        // replace() gets npos and throws std::out_of_range, so a change to that skin stops these
        // tests at once.
        skin.replace(skin.find(dialog), dialog.size(),
                     "<Skin ref=\"mcFondDialog\"><dimension largeur=\"540\" hauteur=\"540\"/><marge PadH=\"110\"");
        // A replaced length of 0 makes this an insertion, just before the closing tag.
        skin.replace(skin.find("</PlateForme>"), 0,
                     "<Skin ref=\"mcLbl1\"><texte1 font=\"Arial\" color=\"0x9AA4B1\" size=\"16\"/></Skin>"
                     "<Skin ref=\"mcLbl2\"><texte1 font=\"Arial\" color=\"0xE8ECF1\" size=\"16\"/></Skin>");
        app.globals.setSkinXML(parse(skin));
        // The picture has the 540 by 540 size given to the dialog skin above.
        platform.storageImpl.write("img/skins/mcFondDialog.png", FakePictures::encode(540, 540));
        platform.storageImpl.write("img/skins/btn.png", FakePictures::encode(50, 50));
        platform.storageImpl.write("img/skins/mcActionVide.png", FakePictures::encode(50, 50));
        // Equipment 5 has driver 7 and equipment 6 has driver 3, which lead to different store
        // commands (setGCCommande and setHTTPCommande). Equipment 7 belongs to another category
        // and names no driver.
        app.globals.setMonMateriel(parse(R"(<Materiel><Salle KSll="1">
            <Mtrl KMtrl="5"><KMtrl>5</KMtrl><KCtgr>1</KCtgr><LCtgr>Téléviseur</LCtgr><LMrqu>Sony</LMrqu>
              <LMtrl>Bravia</LMtrl><PltPr>7</PltPr><KMdlIR>1</KMdlIR></Mtrl>
            <Mtrl KMtrl="6"><KMtrl>6</KMtrl><KCtgr>1</KCtgr><LCtgr>Téléviseur</LCtgr><LMrqu>LG</LMrqu>
              <LMtrl>OLED</LMtrl><PltPr>3</PltPr><URL>http://127.0.0.1:9/</URL></Mtrl>
            <Mtrl KMtrl="7"><KMtrl>7</KMtrl><KCtgr>2</KCtgr><LCtgr>Ampli</LCtgr><LMtrl>Denon</LMtrl></Mtrl>
            </Salle></Materiel>)"));
        // The direct address given here is the host that the learning test expects the socket to
        // connect to.
        app.emetteur.setDeviceList(Emetteur::DeviceList::GlobalCache, parse(R"(<Liste><IRT><KIRTrans>1</KIRTrans><Type>7</Type><SsType>1</SsType>
            <AdresseIPDirecte>10.0.0.2</AdresseIPDirecte><AdresseModule>1</AdresseModule>
            <AdresseConnecteur>1</AdresseConnecteur></IRT></Liste>)"));
        // Added straight to the stage and not under app.root, which was hidden above.
        remote = app.stage.add<FakeRemote>(app);
        remote->setPosition(854, 106);
    }

    // Can be called several times in a test. Each call replaces the document and the editor, so a
    // reference from an earlier call must not be used afterwards.
    mcActionsModif& edit(const std::string& actions, int page = 0) {
        remote->lvMesActions = parse("<Interface>" + actions + "</Interface>");
        remote->setCurPage(page);
        // The page range is set before afficheActions, which receives the remote with its document
        // and pages already consistent.
        remote->setMaxPage(RemotePages::lastPage(remote->lvMesActions->document_element()));
        if (editor) editor->removeFromParent();
        editor = remote->add<mcActionsModif>(app);
        editor->setPosition(6, 0);
        // Without this link a reload would still redraw the editor just removed, or none at all.
        remote->editor = editor;
        editor->afficheActions(*remote);
        platform.loopImpl.runPending();
        return *editor;
    }

    // Ends with a slash so that a cell or dialog name can be appended directly.
    static constexpr const char* Editor = "clipKCategorie1/mcActionsModif/";
    std::string cellPath(const std::string& pos) const { return Editor + pos; }
    EditingCell* cell(const std::string& pos) const { return editor->cellAt(pos); }
    // The position must name an existing cell, because the pointer is dereferenced unchecked; the
    // same holds for at().
    std::string stateOf(const std::string& pos) const { return EditingCell::stateName(cell(pos)->appearance); }
    // Null when nothing is selected and also when the selected element is not a cell.
    EditingCell* selected() const { return dynamic_cast<EditingCell*>(editor->selectedElement()); }
    // Where an action's picture takes the finger, and an empty cell's own area.
    display::Point at(const std::string& pos) const { return Gestures::centre(*cell(pos)->getChildByName("zone")); }
    void tapCell(const std::string& pos) {
        finger.tap(at(pos));
        platform.loopImpl.runPending();
    }
    // Searches the document that the remote holds now, so it sees codes written after a store. An
    // unknown key gives an empty node, whose child_value is an empty string.
    pugi::xml_node docAction(const std::string& key) const {
        for (pugi::xml_node a : remote->lvMesActions->document_element().children("Action"))
            if (key == a.child_value("Kctn")) return a;
        return {};
    }
    mcConfigurateur* configurator() const { return editor->configurator(); }
    // Null once the dialog is closed, which is how the tests check closing.
    mcApprentissage* learning() const { return editor->learningDialog(); }

    FakeRemote* remote = nullptr;
    mcActionsModif* editor = nullptr;
};

} // namespace pupitre::test

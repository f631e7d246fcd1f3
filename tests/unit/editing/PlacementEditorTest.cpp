/*
 * Drives the editor that places action keys on the cells of a remote's page, through taps, drags,
 * deletions, the configurator and the learning dialog. Each test opens a page document with
 * edit(), touches cells by name, and compares what the gesture left in three places: the cell
 * shown, the record in the page document and the request on the scripted HTTP side. The editor
 * changes the page and document before the service answers, so tests check the result first and
 * give the answer afterwards with reply(). Selection passes from one gesture to the next, which
 * makes the order of taps inside a test significant.
 */
#include "EditingFixture.h"

#include "platform/display/RectElement.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Common start of the service's request addresses; the name of the operation follows directly
// after "Cmde=".
const char* Interface = "/app/Interface.php?Cmde=";

// Page 0 holds 101 at mcA1, 102 at mcC1, 103 at mcA2 and 105 at mcE5. Action 104 sits at mcB1 but
// on page 1, so mcB1 counts as an empty cell in the tests that show page 0.
class Placement : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        // Stored before edit() opens the page, so the picture already exists when the page is
        // first drawn.
        platform.storageImpl.write("img/105.png", FakePictures::encode(50, 50));
        edit(editAction("101", "mcA1") + editAction("102", "mcC1") + editAction("103", "mcA2") +
             editAction("104", "mcB1", "", 1) +
             "<Action Page=\"0\"><Kctn>105</Kctn><Pg>0</Pg><KMtrl>5</KMtrl><PsMtrc>mcE5</PsMtrc><KBtn>mcActionVide</KBtn>"
             "<Vnc>1</Vnc><Lctn>Vide</Lctn><Cmprtmnt>2</Cmprtmnt></Action>");
    }
    // Reads the page document, not the screen, so a test can tell a stored move from one that is
    // only shown. An action that is not in the document gives an empty string.
    std::string cellOf(const std::string& key) const { return docAction(key).child_value("PsMtrc"); }
    // Returns an empty string when nothing was sent. Without that test, count() - 1 would wrap
    // round on an unsigned zero and index far outside the list.
    std::string lastRequest() const {
        return platform.httpImpl.count() ? platform.httpImpl.request(platform.httpImpl.count() - 1).url : "";
    }
    // Text 4 of the remote's background is the information line that describes the selected
    // action.
    std::string info() const { return remote->fond->getTexte(4); }
};

} // namespace

TEST_F(Placement, DrawsEveryCellOfTheGridWithTheEmptyOnesBeneath) {
    EXPECT_EQ(editor->numChildren(), 146u);
    // Later children are drawn over earlier ones, so a smaller index than that of mcA1 means that
    // an empty cell lies beneath this action. The other actions are not compared.
    std::size_t firstAction = editor->childIndex(cell("mcA1")).value();
    for (const char* empty : {"mcB1", "mcX1", "mcK13", "mcG8"}) {
        // Stops the test here, because the next lines dereference the cell.
        ASSERT_TRUE(cell(empty)) << empty;
        EXPECT_TRUE(cell(empty)->isEmpty());
        EXPECT_LT(editor->childIndex(cell(empty)).value(), firstAction) << empty;
        EXPECT_EQ(stateOf(empty), "PersoOn");
    }
    EXPECT_EQ(cell("mcA1")->iElement, 101);
    EXPECT_EQ(cell("mcA1")->x(), 39);
    EXPECT_EQ(cell("mcA1")->y(), 136);
    EXPECT_TRUE(cell("mcB1")->isEmpty()) << "page 1 is not shown";
    // The empty button picture of an action is outlined in red, 2 points wide.
    auto* frame = dynamic_cast<display::RectElement*>(cell("mcE5")->clipSkin->getChildByName("cadre"));
    // The cast gives null both when no child has this name and when the child is not a rectangle.
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->stroke()->rgb, 0xFF0000u);
    EXPECT_FALSE(cell("mcE5")->ApprentissagePossible) << "advanced action of behaviour 2";
    EXPECT_TRUE(cell("mcA1")->ApprentissagePossible);
}

// Selection happens on touch-down, not on release: cell state, drag flag and information line are
// all set while the finger is still on the glass.
TEST_F(Placement, TouchDownSelectsAndWritesTheInformationLine) {
    finger.press(at("mcA1"));
    EXPECT_EQ(selected(), cell("mcA1"));
    EXPECT_EQ(stateOf("mcA1"), "PersoSel");
    EXPECT_TRUE(editor->DragActive);
    EXPECT_EQ(info(), "Téléviseur / Action 101 (Standard)");
    finger.release(at("mcA1"));
    EXPECT_EQ(selected(), cell("mcA1")) << "a tap keeps the selection";
    EXPECT_FALSE(editor->DragActive);

    // A touch-down on another action only deselects.
    finger.press(at("mcC1"));
    // The selection does not jump from 101 to 102. The press clears it, and the release that
    // follows does not select mcC1 either, so choosing another action takes a second tap.
    EXPECT_EQ(selected(), nullptr);
    EXPECT_EQ(stateOf("mcA1"), "PersoOff");
    EXPECT_EQ(stateOf("mcC1"), "PersoOn");
    EXPECT_EQ(info(), "");
    finger.release(at("mcC1"));
    EXPECT_EQ(selected(), nullptr);
    // Selecting and deselecting concern the screen alone and must not reach the service.
    EXPECT_EQ(platform.httpImpl.count(), 0u);
}

// The target of a drag is the last empty cell passed over, not the cell under the finger at the
// end. Here the path is mcA1, mcB1, mcB2 and back to mcA1, and 101 lands on mcB2.
TEST_F(Placement, DragOverTwoEmptyCellsAndLiftOnTheActionMovesToTheSecond) {
    finger.press(at("mcA1"));
    finger.move(at("mcB1"));
    EXPECT_EQ(stateOf("mcB1"), "PersoOver");
    finger.move(at("mcB2"));
    // Only one cell is marked at a time: entering mcB2 gives mcB1 its normal state back.
    EXPECT_EQ(stateOf("mcB1"), "PersoOn");
    EXPECT_EQ(stateOf("mcB2"), "PersoOver");
    finger.move(at("mcA1"));
    finger.release(at("mcA1"));
    platform.loopImpl.runPending();
    EXPECT_EQ(cellOf("101"), "mcB2");
    EXPECT_NE(lastRequest().find(std::string(Interface) + "fsetPosMatrice"), std::string::npos);
    // The request names the equipment, the new cell, the page and the action together; the former
    // cell is not sent.
    EXPECT_NE(lastRequest().find("&KMateriel=5&PosMatrice=mcB2&Page=0&KAction=101&var="), std::string::npos);
    // The page shows the move at once and the moved action stays selected.
    EXPECT_TRUE(cell("mcA1")->isEmpty());
    EXPECT_EQ(cell("mcB2")->iElement, 101);
    EXPECT_EQ(selected(), cell("mcB2"));
    EXPECT_EQ(stateOf("mcB2"), "PersoSel");
    // The move was already shown before this answer, so an accepted request must leave the
    // selection and its state as they are.
    reply("fsetPosMatrice", "<Reponse><Resultat>OK</Resultat></Reponse>");
    EXPECT_EQ(selected(), cell("mcB2"));
    EXPECT_EQ(stateOf("mcB2"), "PersoSel");
}

// Contrast with a drag that ends on an action: here the finger leaves the grid, and the cell
// passed over before that is forgotten.
TEST_F(Placement, ADragLiftedOffEveryCellLeavesNoTargetBehind) {
    finger.press(at("mcA1"));
    finger.move(at("mcB2"));
    ASSERT_EQ(stateOf("mcB2"), "PersoOver");
    // Lifted on the remote's background, below the grid.
    display::Point off{remote->fond->globalBounds().x + 200, remote->fond->globalBounds().y + 580};
    // Checks the premise of the test: the point must hit nothing inside the editor, or the release
    // would count as one on a cell.
    ASSERT_FALSE(editor->contains(app.stage.elementAt(off)));
    finger.move(off);
    finger.release(off);
    platform.loopImpl.runPending();
    EXPECT_EQ(cellOf("101"), "mcA1");
    EXPECT_EQ(selected(), cell("mcA1"));
    // A later gesture that ends on an action moves nothing; one that ends on an empty cell
    // moves the action there, not to the cell the earlier drag passed over; passing over cells
    // marks none.
    finger.press(off);
    // This gesture began outside the grid, so no drag is under way, although 101 is still
    // selected. Ending on 102 does not release 101 either, since deselecting belongs to
    // touch-down; the move to mcD4 below depends on that.
    finger.move(at("mcC1"));
    finger.release(at("mcC1"));
    platform.loopImpl.runPending();
    EXPECT_EQ(cellOf("101"), "mcA1");
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    finger.press(off);
    finger.move(at("mcB3"));
    EXPECT_EQ(stateOf("mcB3"), "PersoOn");
    // With no drag under way there is no current target, so mcB3 stays unmarked and cannot receive
    // the action later.
    EXPECT_FALSE(editor->CurrentOver);
    finger.move(at("mcD4"));
    // The release on an empty cell acts like the second tap of a move: the selected 101 goes to
    // mcD4.
    finger.release(at("mcD4"));
    platform.loopImpl.runPending();
    EXPECT_EQ(cellOf("101"), "mcD4");
}

// The steps share one page, and each starts from the selection the step before it left, so they
// cannot be reordered.
TEST_F(Placement, TapThenTapMovesAndTapsOnTwoActionsOnlyDeselect) {
    struct Step {
        const char* cell;
        const char* selectedAfter; // "" for none
    } steps[] = {
        {"mcC1", "mcC1"}, // selected
        {"mcA1", ""},     // another action: deselects only
        {"mcA1", "mcA1"}, // selected again
        {"mcD4", "mcD4"}, // an empty cell: the action moves there
    };
    for (const Step& s : steps) {
        tapCell(s.cell);
        // An empty name stands for no selection, as selected() may be null.
        EXPECT_EQ(selected() ? selected()->name() : "", s.selectedAfter) << "after a tap on " << s.cell;
    }
    EXPECT_EQ(cellOf("101"), "mcD4");
    EXPECT_EQ(cellOf("102"), "mcC1");
    // Of the four taps only the last moves something, hence a single request.
    EXPECT_EQ(platform.httpImpl.count(), 1u);
}

TEST_F(Placement, DeleteThenTheEmptyCellOpensTheConfigurator) {
    tapCell("mcA2");
    // Acts on the selected action, here 103. The action leaves the document and the screen at
    // once, before the service has answered, and the selection is cleared.
    editor->supprAction();
    EXPECT_NE(lastRequest().find("Interface.php?Cmde=fsupprimer"), std::string::npos);
    EXPECT_NE(lastRequest().find("&KMateriel=5&Page=0&KAction=103&var="), std::string::npos);
    EXPECT_FALSE(docAction("103"));
    EXPECT_TRUE(cell("mcA2")->isEmpty());
    EXPECT_EQ(cell("mcA2")->clipSkin, nullptr);
    EXPECT_EQ(selected(), nullptr);
    reply("fsupprimer", "<Reponse><Resultat>OK</Resultat></Reponse>");

    tapCell("mcA2");
    EXPECT_EQ(selected(), cell("mcA2"));
    // A selected empty cell has a state of its own, PersoSel2, while a selected action shows
    // PersoSel. With nothing selected before, tapping an empty cell also opens the configurator.
    EXPECT_EQ(stateOf("mcA2"), "PersoSel2");
    ASSERT_TRUE(configurator());
    EXPECT_TRUE(editor->dialogOpen());
    // A release on another empty cell moves the selection; the dialog stays.
    tapCell("mcB3");
    EXPECT_EQ(stateOf("mcA2"), "PersoOn");
    EXPECT_EQ(stateOf("mcB3"), "PersoSel2");
    EXPECT_EQ(configurator(), editor->configurator());
}

// At step 2 the dialog lists the actions not yet placed, and a deletion can change that list, so
// it is requested again. At step 1 it shows categories, which a deletion does not touch.
TEST_F(Placement, ADeletionReloadsAnOpenConfiguratorOnlyAtItsActionList) {
    struct Case {
        int step;
        bool reloads;
    } cases[] = {{2, true}, {1, false}};
    const char* categories = "<C><Categorie><KElement>1</KElement><LElement>Téléviseur</LElement></Categorie></C>";
    for (const Case& c : cases) {
        SCOPED_TRACE("step " + std::to_string(c.step));
        // The page is laid out afresh for each case, because the case before it deleted 102.
        edit(editAction("101", "mcA1") + editAction("102", "mcC1"));
        tapCell("mcB2");
        ASSERT_TRUE(configurator());
        reply("getMembreCategorie", categories);
        if (c.step == 2) {
            // Choosing the only category leads to step 2 and its request. Answering that request
            // matters: left open, it would be mistaken below for a reload.
            finger.tap(*configurator()->ListeGen->itemLabel(0));
            platform.loopImpl.runPending();
            reply("fgetActionNotPlaced", "<Actions/>");
        }
        ASSERT_EQ(configurator()->etape, c.step);
        tapCell("mcC1"); // releases the empty cell
        tapCell("mcC1"); // selects the action; the dialog stays
        editor->supprAction();
        reply("fsupprimer", "<Reponse/>");
        EXPECT_EQ(configurator()->etape, c.step);
        // findOpen() gives -1 when no unanswered request matches, so this compares "a new list was
        // requested" with what the case expects.
        EXPECT_EQ(platform.httpImpl.findOpen("fgetActionNotPlaced") != -1, c.reloads);
        // Closes the dialog and forgets the requests, so that the next case does not find a reload
        // left by this one.
        editor->fermerConfigurateur();
        platform.loopImpl.runPending();
        platform.httpImpl.clear();
    }
}

TEST_F(Placement, TheEmptyButtonPictureIsHandledLikeAnyOther) {
    tapCell("mcE5");
    EXPECT_EQ(selected(), cell("mcE5"));
    // The record of 105 has "Vide" as Lctn and 1 as Vnc, shown here as the name and as "Avancée".
    EXPECT_EQ(info(), "Téléviseur / Vide (Avancée)");
    tapCell("mcF5");
    EXPECT_EQ(cellOf("105"), "mcF5");
    ASSERT_TRUE(cell("mcF5")->clipSkin);
    // The red frame belongs to the picture and must follow it to the new cell.
    EXPECT_TRUE(cell("mcF5")->clipSkin->getChildByName("cadre"));
}

// The selection follows the cell's name, not the action: mcC1 held 102, the reloaded page puts 200
// there, and mcC1 stays selected with the new action in it.
TEST_F(Placement, ReloadKeepsTheSelectionByNameAndShowsNewPictures) {
    platform.storageImpl.write("img/skins/other.png", FakePictures::encode(40, 40));
    tapCell("mcC1");
    remote->rafraichirAction();
    reply("Interface.php?Cmde=fgetSome", "<Interface>" + editAction("101", "mcA1") +
                                             "<Action Page=\"0\"><Kctn>200</Kctn><Pg>0</Pg><KMtrl>5</KMtrl>"
                                             "<PsMtrc>mcC1</PsMtrc><KBtn>other</KBtn><Vnc>0</Vnc></Action></Interface>");
    EXPECT_EQ(selected(), cell("mcC1"));
    EXPECT_EQ(stateOf("mcC1"), "PersoSel");
    EXPECT_EQ(cell("mcC1")->iElement, 200);
    auto* picture = dynamic_cast<display::PictureElement*>(cell("mcC1")->clipSkin->getChildByName("image"));
    ASSERT_TRUE(picture);
    // The KBtn value "other" becomes the file name in the skins folder.
    EXPECT_EQ(picture->source(), "img/skins/other.png");
    EXPECT_TRUE(cell("mcA2")->isEmpty()) << "103 is gone from the reloaded page";
}

// Changes are shown before the service agrees, so both a refusal and a broken connection must
// bring back the service's own layout by a reload.
TEST_F(Placement, RefusedOrFailedEditReloadsThePageAndSaysSo) {
    // The service answers with a message name; the text shown to the user is looked up here.
    app.globals.setFluxMsgXML(parse(R"(<M><Msg nom="MsgRefus" langue="fr">Refusé</Msg>
        <Msg nom="MsgErrInternet" langue="fr">Pas de réseau</Msg></M>)"));
    tapCell("mcA1");
    tapCell("mcB4");
    reply("fsetPosMatrice", "<Reponse><Msg>MsgRefus</Msg></Reponse>");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Refusé");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt);
    reply("Interface.php?Cmde=fgetSome", "<Interface>" + editAction("101", "mcA1") + "</Interface>");
    EXPECT_EQ(cell("mcA1")->iElement, 101) << "the service's layout is shown again";
    EXPECT_TRUE(cell("mcB4")->isEmpty());

    // The selection stayed on the cell the action was moved to, now empty: one tap on the action
    // releases it, the next selects the action.
    EXPECT_EQ(selected(), cell("mcB4"));
    tapCell("mcA1");
    tapCell("mcA1");
    ASSERT_EQ(selected(), cell("mcA1"));
    editor->supprAction();
    // No answer at all, unlike the refusal above: the text is then the general network message,
    // and the page is still requested again.
    ASSERT_TRUE(platform.httpImpl.fail("fsupprimer"));
    platform.loopImpl.runPending();
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Pas de réseau");
    EXPECT_NE(platform.httpImpl.findOpen("Interface.php?Cmde=fgetSome"), -1);
}

TEST_F(Placement, PlacingThroughTheConfiguratorGrowsThePagesAndReloads) {
    // The document knows pages 0 and 1 only, so page 2 is shown empty and mcB2 is free.
    remote->setCurPage(2); // a page added with Page +
    editor->afficheActions(*remote);
    tapCell("mcB2");
    ASSERT_TRUE(configurator());
    // Owns the node handed to placerAction(), so it has to live through that call.
    pugi::xml_document chosen;
    chosen.load_string("<Action><Kctn>110</Kctn><Lctn>Info</Lctn><KBtn>btn</KBtn><Vnc>0</Vnc></Action>");
    // No cell is passed: the target is the selected empty cell, mcB2, on the current page, 2. The
    // "5" is the equipment number seen in the request.
    editor->placerAction(chosen.document_element(), "5");
    EXPECT_NE(lastRequest().find("Interface.php?Cmde=fcreer"), std::string::npos);
    EXPECT_NE(lastRequest().find("&KMateriel=5&PosMatrice=mcB2&Page=2&KAction=110&var="), std::string::npos);
    reply("fcreer", "<Reponse><Resultat>OK</Resultat></Reponse>");
    // The last page index rises from 1 to 2 once the service has accepted the action on the new
    // page.
    EXPECT_EQ(remote->iMaxPage(), 2);
    EXPECT_EQ(configurator()->etape, 2);
    EXPECT_NE(platform.httpImpl.findOpen("fgetActionNotPlaced"), -1);
    reply("Interface.php?Cmde=fgetSome",
          "<Interface>" + editAction("101", "mcA1") + editAction("104", "mcB1", "", 1) + editAction("110", "mcB2", "", 2) +
              "</Interface>");
    EXPECT_EQ(cell("mcB2")->iElement, 110);
    EXPECT_EQ(selected(), cell("mcB2"));
    // The cell kept its selection through the reload but is no longer empty, so its state is
    // PersoSel instead of PersoSel2.
    EXPECT_EQ(stateOf("mcB2"), "PersoSel");
    EXPECT_EQ(remote->iMaxPage(), 2);
}

TEST_F(Placement, LearnOpensTheDialogOnlyWithoutAnotherOne) {
    tapCell("mcB3"); // the configurator
    tapCell("mcA1"); // releases the empty cell
    tapCell("mcA1"); // selects the action: the configurator stays
    EXPECT_EQ(selected(), cell("mcA1"));
    // Without effect while the configurator is open, even though an action is selected.
    editor->apprentissage();
    EXPECT_FALSE(learning());
    editor->fermerConfigurateur();
    platform.loopImpl.runPending();
    EXPECT_FALSE(editor->dialogOpen());
    editor->apprentissage();
    ASSERT_TRUE(learning());
    // The record: the equipment's fields, then the action's.
    pugi::xml_node record = learning()->Commande();
    EXPECT_STREQ(record.first_child().name(), "KMtrl");
    EXPECT_STREQ(record.child_value("PltPr"), "7");
    EXPECT_STREQ(record.child_value("Cd_IR"), "code101");
    // A stored code goes into the page document.
    mcActionsModif::memoriseApprentissage(remote->lvMesActions, 0, 101, "1,38000,1,1,20,760");
    EXPECT_STREQ(docAction("101").child_value("Cd_IR"), "1,38000,1,1,20,760");
}

// Keys are larger than a cell (the grid's step is about half a key): a key 140 wide at mcC3
// reaches two cells on each side, a 50 by 50 key at mcA1 over the cells next to it.
class CoveredCells : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        platform.storageImpl.write("img/skins/wide.png", FakePictures::encode(140, 50));
        std::string wide = editAction("102", "mcC3");
        // The 9 is the length of "<KBtn>btn"; the closing tag stays, so the record names the
        // picture "wide".
        wide.replace(wide.find("<KBtn>btn"), 9, "<KBtn>wide");
        edit(editAction("101", "mcA1") + wide);
    }
    // Keeps the order of the list it is given, so expected results must be written in the order of
    // Around.
    std::vector<std::string> taken(std::initializer_list<const char*> cells) const {
        std::vector<std::string> out;
        for (const char* c : cells)
            if (cell(c)->isTaken()) out.push_back(c);
        return out;
    }
    static constexpr std::initializer_list<const char*> Around = {"mcA2", "mcB1", "mcB3", "mcC2", "mcC4", "mcD3",
                                                                  "mcE3", "mcG8", "mcG9", "mcH9", "mcH10"};
};

TEST_F(CoveredCells, CellsUnderAKeyAreTakenForANewKeyAndForAKeyMoved) {
    // The wide key's picture has come: it takes the cells its width reaches, not only its own.
    EXPECT_EQ(taken(Around), (std::vector<std::string>{"mcB3", "mcD3", "mcG8", "mcH9", "mcH10"}));
    EXPECT_TRUE(cell("mcA1")->getChildByName("ancre")->visible()) << "the cell a key is anchored to is marked";
    EXPECT_FALSE(cell("mcB1")->getChildByName("ancre")->visible());

    // For the key chosen, its own place does not count, and its own size does.
    tapCell("mcA1");
    ASSERT_EQ(selected(), cell("mcA1"));
    // Only mcG8 becomes free, as 101 no longer counts against itself. The cells of the wide key
    // remain taken.
    EXPECT_EQ(taken(Around), (std::vector<std::string>{"mcB3", "mcD3", "mcH9", "mcH10"}));
    // A tap on a taken cell is ignored entirely: 101 stays selected and nothing is sent.
    tapCell("mcH9");
    EXPECT_EQ(selected(), cell("mcA1")) << "a taken cell is no target";
    EXPECT_EQ(platform.httpImpl.count(), 0u);
    tapCell("mcG8");
    EXPECT_EQ(cell("mcG8")->iElement, 101) << "a key may move half a step, over its own old place";
    EXPECT_NE(platform.httpImpl.request(0).url.find("&PosMatrice=mcG8&"), std::string::npos);
    display::Element* anchor = cell("mcG8")->getChildByName("ancre");
    EXPECT_TRUE(anchor->visible());
    EXPECT_GT(cell("mcG8")->childIndex(anchor), cell("mcG8")->childIndex(cell("mcG8")->clipSkin)) << "drawn over the key";
}

TEST_F(CoveredCells, ADragPassesOverTakenCellsAndAPlacementIsRefusedThere) {
    finger.press(at("mcA1"));
    finger.move(at("mcG9"));
    EXPECT_EQ(stateOf("mcG9"), "PersoOver");
    finger.move(at("mcH9"));
    EXPECT_EQ(stateOf("mcH9"), "PersoOn") << "a taken cell is no drop target";
    // Released on a taken cell, the drag falls back on the last free cell it crossed, mcG9, by the
    // same rule as a drag that ends on an action.
    finger.release(at("mcH9"));
    platform.loopImpl.runPending();
    EXPECT_EQ(cell("mcG9")->iElement, 101) << "the last free cell passed over is the target";
    EXPECT_TRUE(cell("mcH9")->isEmpty());

    tapCell("mcG9"); // releases the moved key
    ASSERT_EQ(selected(), nullptr);
    // With nothing selected, a tap on a free cell would open the configurator. On a taken one it
    // neither selects nor opens anything.
    tapCell("mcH9");
    EXPECT_EQ(selected(), nullptr);
    EXPECT_FALSE(configurator()) << "no new key goes beside the wide one";
    tapCell("mcE3");
    EXPECT_EQ(selected(), cell("mcE3"));
    EXPECT_TRUE(configurator());
}

// The check for taken cells applies to new placements only. mcG8 lies under the key at mcA1, yet
// both stored keys are shown in their own cells and no correcting request is sent.
TEST_F(CoveredCells, StoredKeysThatOverlapStayWhereTheyAre) {
    edit(editAction("101", "mcA1") + editAction("103", "mcG8"));
    EXPECT_EQ(cell("mcA1")->iElement, 101);
    EXPECT_EQ(cell("mcG8")->iElement, 103);
    EXPECT_EQ(platform.httpImpl.count(), 0u);
}

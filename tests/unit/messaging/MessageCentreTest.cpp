// The message centre opened from the status bar: the list, opening, deleting and scrolling.
#include "MessagingFixture.h"
#include "messaging/FittedText.h"

using namespace pupitre;
using namespace pupitre::test;

namespace {

// Drives the message centre with taps, swipes and hand-given answers, so that the state between a
// request and its answer can be checked. Lines are addressed by a number that starts at 1 in
// document order and stays with the line when others are deleted. The usual path is openCentre()
// with a list, a tap on a line to select it, then deleteSelected() and a reply.
class MessageCentre : public MessagingTest {
protected:
    // The status bar's first poll is answered here, so that a test starts with the bar already
    // served and deals with the centre's own requests.
    void SetUp() override {
        MessagingTest::SetUp();
        answerFirstPoll();
    }
    bool deleteVisible() { return centre()->BtnSupprimer->visible(); }
    // The title colour tells whether a message was seen: 0x999999 once it has been opened or
    // arrives so marked, 0xFFFFFF before.
    std::uint32_t titleColour(int id) { return line(id)->txtTitre->format().color; }
    static constexpr double Step = mcEnteteMessage::Height + 2;
    static constexpr const char* Reader = "mcRacine/mcMessagerie/ListeEnteteMessage/CorpsMessage";
};

TEST_F(MessageCentre, OpensOverEverythingWithTheListInDocumentOrder) {
    app.globals.setCfgLocale("1"); // the centre asks the service all the same
    app.globals.setSiteURL("local/");
    openCentre({{"7", "Premier", "1"}, {"3", "Deuxième", "0"}, {"9", "Troisième", "2"}});
    mcMessagerie& c = *centre();
    mcRacine& root = *app.root;
    // Child order is stacking order, so the box must come right after the centre: its questions
    // and refusals then appear above the list.
    EXPECT_EQ(*root.childIndex(&c) + 1, *root.childIndex(root.MessageUtilisateur)) << "beneath the message box only";
    EXPECT_EQ(c.FondNoir->rect().width, 1280);
    EXPECT_EQ(c.FondNoir->rect().height, 750);
    // The panel is centred across the backdrop: (1280 − 900) / 2 = 190.
    EXPECT_EQ(c.FondMessagerie->x(), 190);
    EXPECT_EQ(c.FondMessagerie->y(), 95);
    EXPECT_EQ(c.clipFondNoirMessagerie->rect().x, 190);
    EXPECT_EQ(c.clipFondNoirMessagerie->rect().width, 900);
    EXPECT_EQ(c.ListeEnteteMessage->x(), 206);
    EXPECT_EQ(c.ListeEnteteMessage->y(), 147) << "below the rule under the title";
    EXPECT_EQ(c.BtnSupprimer->x(), 206);
    EXPECT_EQ(c.BtnSupprimer->y(), 615);
    EXPECT_EQ(c.BtnFermer->x(), 934);
    EXPECT_FALSE(deleteVisible());
    EXPECT_EQ(sent("http://svc/app/Message.php?Cmde=getDiffusesDetail&KMembre=12&Pseudo=marie&MDP=&Langue=fr&KSalle="), 1u);

    struct Expected {
        int id;
        const char* key;
        const char* title;
        // The third value given for a message decides the colour: "1" gives grey, while "0" and
        // "2" both give white.
        std::uint32_t colour;
    } lines[] = {{1, "7", "Premier", 0x999999}, {2, "3", "Deuxième", 0xFFFFFF}, {3, "9", "Troisième", 0xFFFFFF}};
    EXPECT_EQ(list().iEnteteHeight, mcEnteteMessage::Height);
    for (const Expected& e : lines) {
        mcEnteteMessage* l = line(e.id);
        ASSERT_TRUE(l) << e.id;
        EXPECT_EQ(l->KMessage, e.key);
        EXPECT_EQ(l->txtTitre->textContent(), e.title);
        EXPECT_EQ(l->txtDate->textContent(), std::string("0") + e.key + "/03/2025") << "as the service wrote it";
        EXPECT_EQ(titleColour(e.id), e.colour);
        // The first line sits at 0, the second at 56 and the third at 112.
        EXPECT_EQ(l->y(), (e.id - 1) * Step);
    }
}

TEST_F(MessageCentre, AnEmptyListShowsNoLineAndNoDeleteButton) {
    openCentre({});
    EXPECT_EQ(list().ListeEnteteMessage->numChildren(), 0u);
    EXPECT_FALSE(deleteVisible());
    // Stays 0 when there is no line, against mcEnteteMessage::Height in the test above.
    EXPECT_EQ(list().iEnteteHeight, 0);
}

TEST_F(MessageCentre, OpeningAMessageSelectsItShowsItsBodyAndMarksItEveryTime) {
    openCentre({{"7", "Un", "1", "Texte un"}, {"3", "Deux", "0", "Texte deux"}});
    tap(Lines + std::string("2"));
    EXPECT_TRUE(line(2)->isOn());
    EXPECT_TRUE(line(2)->MessageVu);
    EXPECT_EQ(titleColour(2), 0x999999u);
    EXPECT_EQ(list().CorpsMessage->txtContenuMessage->textContent(), "Texte deux");
    EXPECT_TRUE(deleteVisible());
    EXPECT_EQ(sent("http://svc/app/Message.php?Cmde=marquer&KMembre=12"), 1u);
    // The separators on both sides pin the whole key, so that 3 does not also match a key such as
    // 30.
    EXPECT_EQ(sent("&KMessage=3&var="), 1u);

    tap(Lines + std::string("2"));
    EXPECT_EQ(sent("&KMessage=3&var="), 2u) << "marked again at every opening";
    tap(Lines + std::string("1"));
    EXPECT_FALSE(line(2)->isOn());
    EXPECT_EQ(titleColour(2), 0x999999u) << "a line opened once stays grey";
    EXPECT_TRUE(line(1)->isOn());
    EXPECT_EQ(list().CorpsMessage->ContenuMessage, "Texte un");
    // This message arrived already marked as seen, and opening it still sends a mark.
    EXPECT_EQ(sent("&KMessage=7&var="), 1u);
}

TEST_F(MessageCentre, DeletingTheSecondOfFiveMovesTheLaterLinesUpOneLine) {
    openCentre(numbered(5));
    tap(Lines + std::string("2"));
    deleteSelected();
    // The line goes when the service answers, not when the user confirms, so line and button are
    // still there while the request is open.
    EXPECT_TRUE(deleteVisible()) << "until the request completes";
    ASSERT_EQ(sent("http://svc/app/Message.php?Cmde=supprimerDiffuse&KMembre=12"), 1u);
    EXPECT_NE(openUrl("Cmde=supprimerDiffuse&").find("&KMessage=20&var="), std::string::npos);
    reply("Cmde=supprimerDiffuse&", "<Resultat>OK</Resultat>");
    EXPECT_FALSE(line(2));
    EXPECT_EQ(line(1)->y(), 0);
    for (int id : {3, 4, 5}) EXPECT_EQ(line(id)->y(), (id - 2) * Step) << id;
    EXPECT_FALSE(list().curMessage());
    EXPECT_FALSE(list().CorpsMessage->isOn());
    EXPECT_EQ(list().CorpsMessage->txtContenuMessage->textContent(), "");
    EXPECT_FALSE(deleteVisible());
}

TEST_F(MessageCentre, DeletionOutcomes) {
    struct Case {
        // An answer without a Msg counts as done, whether it is empty as in this table or carries
        // text as in the test above. A Msg keeps the line and is shown; a failed request keeps it
        // and says nothing.
        const char* name;
        const char* answer; // nullptr: the request fails
        bool removed;
        const char* message;
    } cases[] = {
        {"done", "<Resultat/>", true, ""},
        {"refused: kept, and the service says why", "<Resultat><Msg>MsgErrRefus</Msg></Resultat>", false, "Refusé"},
        {"failed: kept, silently", nullptr, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.root->MessageUtilisateur->masquerMessage();
        // The previous case leaves the centre open, so it is closed first and the next one starts
        // from a fresh list with nothing selected.
        if (centre()) tap("mcRacine/mcMessagerie/BtnFermer");
        openCentre(numbered(3));
        tap(Lines + std::string("3"));
        deleteSelected();
        if (c.answer) reply("Cmde=supprimerDiffuse&", c.answer);
        else ASSERT_TRUE(platform.httpImpl.fail("Cmde=supprimerDiffuse&"));
        platform.loopImpl.runPending();
        EXPECT_EQ(!line(3), c.removed);
        // The second operand is needed: after a removal both the selection and line(3) are null,
        // and the comparison alone would call them equal.
        EXPECT_EQ(list().curMessage() == line(3) && line(3), !c.removed) << "the selection stays on a kept line";
        EXPECT_EQ(deleteVisible(), !c.removed);
        EXPECT_EQ(list().CorpsMessage->isOn(), !c.removed);
        EXPECT_EQ(app.root->MessageUtilisateur->Message(), c.message);
        EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), std::nullopt) << "a refusal does not sign out";
    }
}

// The delete button asks first; cancelling, by its choice or by Escape, keeps the message.
TEST_F(MessageCentre, DeletingAsksFirstAndACancelKeepsTheMessage) {
    // Supplies the wording of the question and of the cancel choice, which the checks below
    // compare literally.
    addCatalogue({{"MsgConfirmSupprMessage", "Supprimer ce message ?"}, {"fTxtAnnuler", "Annuler"}});
    openCentre(numbered(2));
    tap(Lines + std::string("1"));
    tap("mcRacine/mcMessagerie/BtnSupprimer");
    mcMessage& box = *app.root->MessageUtilisateur;
    EXPECT_TRUE(box.asksQuestion());
    EXPECT_EQ(box.Message(), "Supprimer ce message ?");
    EXPECT_EQ(dynamic_cast<display::TextField*>(at("mcRacine/MessageUtilisateur/BtnAnnuler/txtChoix"))->textContent(), "Annuler");
    EXPECT_EQ(dynamic_cast<display::TextField*>(at("mcRacine/MessageUtilisateur/BtnConfirmer/txtChoix"))->textContent(), "Supprimer");
    // Moves time on by 30 seconds without an answer, to show that a question does not close by
    // itself.
    seconds(30);
    EXPECT_TRUE(box.asksQuestion()) << "a question waits for its answer";
    tap("mcRacine/MessageUtilisateur/BtnAnnuler");
    EXPECT_FALSE(box.estAffiche());
    EXPECT_EQ(sent("Cmde=supprimerDiffuse&"), 0u);

    tap("mcRacine/mcMessagerie/BtnSupprimer");
    // The result tells that the key was taken. The box was opened again just before, because the
    // first cancel had already closed it.
    EXPECT_TRUE(app.stage.keyPress(display::Stage::Key::Escape));
    EXPECT_FALSE(box.estAffiche());
    EXPECT_EQ(sent("Cmde=supprimerDiffuse&"), 0u);
    EXPECT_TRUE(line(1));
    EXPECT_TRUE(deleteVisible());
}

TEST_F(MessageCentre, TheLineAskedForGoesEvenWhenAnotherIsSelectedMeanwhile) {
    openCentre(numbered(3));
    tap(Lines + std::string("1"));
    deleteSelected();
    // Asks again for the same line while its first request is still open; the second confirmation
    // must not send another.
    deleteSelected();
    EXPECT_EQ(sent("Cmde=supprimerDiffuse&"), 1u) << "one request per line";
    tap(Lines + std::string("3"));
    reply("Cmde=supprimerDiffuse&", "<Resultat/>");
    EXPECT_FALSE(line(1));
    EXPECT_TRUE(line(3));
    EXPECT_EQ(line(3)->y(), Step);
    EXPECT_EQ(list().curMessage(), line(3));
    EXPECT_TRUE(list().CorpsMessage->isOn()) << "the message opened meanwhile is still shown";
    EXPECT_TRUE(deleteVisible());
}

TEST_F(MessageCentre, OneLinePerSwipeWithinTheWindow) {
    // The window is 466 points high; twelve lines take 12 × 56 − 2 = 670.
    struct Case {
        int lines;
        std::vector<int> swipes; // −1 upward, +1 downward
        // Expected place of the list after the swipes. Twelve lines overflow by 670 − 466 = 204
        // points. Three steps of 56 give 168, which is not enough, and a fourth gives 224, so six
        // upward swipes stop at −4 × Step. Five lines take 5 × 56 − 2 = 278 points, fit the window
        // and do not move.
        double y;
    } cases[] = {
        {5, {-1}, 0},
        {5, {+1}, 0},
        {12, {-1}, -Step},
        {12, {-1, +1}, 0},
        {12, {-1, -1, -1, -1, -1, -1}, -4 * Step},
        {12, {+1}, 0},
    };
    for (const Case& c : cases) {
        if (centre()) tap("mcRacine/mcMessagerie/BtnFermer");
        openCentre(numbered(c.lines));
        // A swipe covers 120 points, more than two lines, yet moves the list by one. The distance
        // gives the direction, not the amount.
        for (int direction : c.swipes) swipe("mcRacine/mcMessagerie/ListeEnteteMessage/mcSwipe", 0, direction * 120.0);
        EXPECT_EQ(list().ListeEnteteMessage->y(), c.y) << c.lines << " lines, " << c.swipes.size() << " swipes";
        EXPECT_FALSE(list().curMessage()) << "a swipe opens no message";
    }
}

TEST_F(MessageCentre, ALongBodyWrapsAndScrollsInsideTheReader) {
    // Two hundred short words are enough to overflow the reader once wrapped, which the height
    // check below confirms before any scrolling is judged.
    std::string longBody;
    for (int i = 0; i < 200; ++i) longBody += "mot" + std::to_string(i) + " ";
    openCentre({{"1", "Long", "0", longBody}, {"2", "Court", "0", "Deux mots"}});
    tap(Lines + std::string("1"));
    mcCorpsMessage& reader = *list().CorpsMessage;
    display::TextField& text = *reader.txtContenuMessage;
    EXPECT_TRUE(text.multiline());
    EXPECT_LT(text.fieldWidth(), reader.width());
    EXPECT_GT(text.fieldHeight(), reader.height()) << "wrapped onto more lines than the reader holds";
    EXPECT_EQ(reader.scrollOffset(), 0);
    swipe(Reader, 0, -120);
    EXPECT_LT(reader.scrollOffset(), 0);
    // Swipes well past the end, so that the offset read next is the limit and not a stop on the
    // way.
    for (int i = 0; i < 20; ++i) swipe(Reader, 0, -120);
    const double bottom = reader.scrollOffset();
    // Whole lines only: the window, every stop, and the last one shows the text's last line.
    const double line = reader.lineHeight(), window = reader.windowHeight();
    // std::remainder measures the distance to the nearest multiple, so a value a hair below a
    // whole number of lines also gives nearly 0, where fmod would give almost a full line.
    EXPECT_NEAR(std::remainder(window, line), 0, 1e-6);
    EXPECT_NEAR(std::remainder(bottom, line), 0, 1e-6);
    // The offset is negative, so this is where the text's last line ends, measured from the top of
    // the window. For instance, with lines of 20, a window of 200 and 31 lines of text, the field
    // is 624 high, the last stop is −420, and the end falls at −420 + 624 − 4 = 200.
    const double end = bottom + text.fieldHeight() - 4; // the painter's inset above and below
    EXPECT_LE(end, window + 1e-6) << "stops at the end of the text";
    // Together with the check above, this leaves less than one line of blank under the text at the
    // last stop.
    EXPECT_GT(end, window - line);
    swipe(Reader, 0, 120);
    EXPECT_GT(reader.scrollOffset(), bottom);
    for (int i = 0; i < 20; ++i) swipe(Reader, 0, 120);
    EXPECT_EQ(reader.scrollOffset(), 0);

    tap(Lines + std::string("2"));
    EXPECT_EQ(reader.scrollOffset(), 0);
    swipe(Reader, 0, -120);
    EXPECT_EQ(reader.scrollOffset(), 0) << "a short body does not move";
}

// A refused list differs from a refused deletion: here the message carries RootState::Connexion as
// the state to move to, where a refused deletion carries none.
TEST_F(MessageCentre, AMsgAnswerToTheListLeadsToSignIn) {
    tap(Counter);
    reply("Cmde=getDiffusesDetail&", "<Messages><Msg>MsgErrIdentification</Msg></Messages>");
    EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Identité refusée");
    EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), RootState::Connexion);
    EXPECT_EQ(list().ListeEnteteMessage->numChildren(), 0u);
}

TEST_F(MessageCentre, AFailedListStaysEmptyWithoutAMessage) {
    tap(Counter);
    ASSERT_TRUE(platform.httpImpl.fail("Cmde=getDiffusesDetail&"));
    platform.loopImpl.runPending();
    EXPECT_EQ(list().ListeEnteteMessage->numChildren(), 0u);
    // A failed request raises no box, so the user sees an empty list and no explanation.
    EXPECT_FALSE(app.root->MessageUtilisateur->estAffiche());
}

TEST_F(MessageCentre, ButtonsDimWhilePressedAndAReleaseOnTheBackdropRestoresThem) {
    openCentre(numbered(2));
    tap(Lines + std::string("1"));
    press("mcRacine/mcMessagerie/BtnSupprimer");
    EXPECT_EQ(centre()->BtnSupprimer->alpha(), 0.5);
    // The point (20, 20) lies left of and above the panel, which starts at (190, 95), so the
    // pointer is released on the backdrop. The button must recover its alpha although the release
    // did not happen on it.
    app.stage.pointerMove({20, 20});
    app.stage.pointerUp({20, 20});
    platform.loopImpl.runPending();
    EXPECT_EQ(centre()->BtnSupprimer->alpha(), 1);
    EXPECT_EQ(sent("Cmde=supprimerDiffuse&"), 0u) << "a press slid off the button deletes nothing";
    EXPECT_TRUE(centre()) << "a release on the backdrop does not close the centre";
}

} // namespace

namespace {

TEST(FittedText, AWholeTitleWhenItFitsElseWholeCharactersAndAnEllipsis) {
    FakeFonts fonts; // 0.6 em a character: 6 points at size 10
    display::TextFormat format;
    format.size = 10;
    // Widths count in characters of 6 points, ellipsis included. "Salon" takes exactly 30 and
    // stays whole. At 42 there is room for six characters and the ellipsis. At 30 there is room
    // for four, but the fourth is a space and is dropped, leaving "Été" and the ellipsis. At 3 not
    // even the ellipsis fits, and it is returned all the same.
    struct Case {
        const char* text;
        double width;
        const char* fitted;
    } cases[] = {
        {"Salon", 30, "Salon"},
        {"Salon bleu", 36, "Salon\u2026"}, // the space before the cut goes
        {"Été éclatant", 42, "Été éc\u2026"}, // two-byte characters count as one
        {"Été éclatant", 30, "Été\u2026"},
        {"Cuisine", 3, "\u2026"},
    };
    for (const Case& c : cases) EXPECT_EQ(fittedText(fonts, c.text, format, c.width), c.fitted) << c.text;
}

} // namespace

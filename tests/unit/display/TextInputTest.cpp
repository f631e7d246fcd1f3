/*
 * Checks text fields from typed keys to the resulting text, caret, selection and Change events.
 * Some tests call a field directly; the others go through a stage, which passes keys to the
 * focused field, so focus has to be set by a press or by setFocus before typing. Carets and
 * selections are counted in bytes of UTF-8, while length limits and bullets count characters,
 * which is why many cases use accented letters. A painter with fixed character widths makes press
 * positions predictable.
 */
#include "EventLog.h"

#include "platform/display/Label.h"
#include "platform/display/Painter.h"
#include "platform/display/MultilineText.h"
#include "platform/display/RectElement.h"
#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace pupitre;
using namespace pupitre::display;

namespace {

// Two inputs and a label on one stage. Both inputs report into the same list as "name=text", so a
// test sees which field changed, in what order, and what it held at that moment.
class InputScene : public ::testing::Test {
protected:
    InputScene() {
        pseudo = stage.add<TextInput>("TxtPseudo");
        pseudo->setPosition(100, 100);
        password = stage.add<TextInput>("TxtMDP");
        password->setPosition(100, 200);
        caption = stage.add<Label>("LblPseudo", "Pseudo");
        caption->setPosition(100, 300);
        for (TextField* f : {static_cast<TextField*>(pseudo), static_cast<TextField*>(password)})
            f->on(EventType::Change, [this, f](Event&) { changes.push_back(f->name() + "=" + f->textContent()); });
    }
    // Presses and releases at the middle of the element's stage rectangle, so it works for
    // elements at any position.
    void tap(Element* e) {
        Rect g = e->globalBounds();
        stage.pointerDown({g.x + g.width / 2, g.y + g.height / 2});
        stage.pointerUp({g.x + g.width / 2, g.y + g.height / 2});
    }
    Stage stage;
    TextInput* pseudo;
    TextInput* password;
    Label* caption;
    std::vector<std::string> changes;
};

// Text typed before any press goes nowhere. Afterwards each typeText call that alters the text
// adds one entry to the list, not one per character: "jo" gives a single change. The second
// backspace finds an empty field and adds none, which leaves four entries.
TEST_F(InputScene, KeysGoToTheInputPressedLast) {
    stage.typeText("lost");
    EXPECT_EQ(stage.focus(), nullptr);

    tap(pseudo);
    EXPECT_TRUE(pseudo->hasFocus());
    stage.typeText("jo");
    tap(caption); // a label takes no focus and leaves it where it was
    stage.typeText("e");
    tap(password);
    stage.typeText("x");
    stage.keyBackspace();
    stage.keyBackspace(); // nothing left: no change
    EXPECT_EQ(pseudo->textContent(), "joe");
    EXPECT_EQ(changes, (std::vector<std::string>{"TxtPseudo=jo", "TxtPseudo=joe", "TxtMDP=x", "TxtMDP="}));
}

// Losing the focus must not wait for the element's destruction: leaving the stage is enough, even
// when an ancestor is what was removed.
TEST_F(InputScene, InputTakenOffTheStageLosesTheKeys) {
    auto* holder = stage.add<Element>("holder");
    auto* inner = holder->add<TextInput>("inner");
    stage.setFocus(inner);
    // Holding the returned owner keeps the inner field alive, so its text can still be read below.
    // After the reset the pointer to it dangles, and only the stage is asked.
    auto detached = stage.removeChild(holder); // off the stage but still alive
    EXPECT_EQ(stage.focus(), nullptr);
    stage.typeText("y");
    EXPECT_EQ(inner->textContent(), "");
    detached.reset();
    EXPECT_EQ(stage.focus(), nullptr);
    // The typed "y" did not stray into one of the scene's own inputs either.
    EXPECT_TRUE(changes.empty());
}

struct TypingCase {
    const char* what;
    // A factory rather than a field, because the table is copied from an initializer list and a
    // unique_ptr cannot be copied.
    std::function<std::unique_ptr<TextField>()> make;
    std::vector<std::string> keys; // "\b" is a backspace
    const char* text;
    const char* shown;
    // Expected number of Change events: one for each insertion or backspace that altered the text,
    // none for a refused one.
    int changes;
};

// A maximum length of 0 means no limit, as the "plain" case relies on.
std::unique_ptr<TextField> input(int maxLength = 0, bool masked = false) {
    auto f = std::make_unique<TextInput>("in");
    f->setMaxLength(maxLength);
    f->setMasked(masked);
    return f;
}

// With a limit of 3, "abcdef" is cut to "abc" in one change and "g" is refused without an event.
// In the backspace case, inserting "aé" is one change, removing "é" and then "a" makes three, and
// the last backspace has nothing to remove.
TEST(TextInputTyping, LengthMaskingLineBreaksAndBackspace) {
    std::vector<TypingCase> cases = {
        {"plain", [] { return input(); }, {"ab", "c"}, "abc", "abc", 2},
        {"masked keeps the typed text", [] { return input(0, true); }, {"p&=", "é"}, "p&=é",
         "\u2022\u2022\u2022\u2022", 2},
        {"length limit", [] { return input(3); }, {"abcdef", "g"}, "abc", "abc", 1},
        {"limit counts characters, not bytes", [] { return input(2); }, {"éèà"}, "éè", "éè", 1},
        {"line breaks dropped on one line", [] { return input(); }, {"a\rb", "\n"}, "ab", "ab", 1},
        {"backspace removes a whole character", [] { return input(); }, {"aé", "\b", "\b", "\b"}, "", "", 3},
        {"multi-line keeps line breaks", [] { return std::make_unique<MultilineText>("m"); }, {"a\rb"}, "a\rb",
         "a\rb", 1},
        {"a label is not editable", [] { return std::make_unique<Label>("l", "fixed"); }, {"x", "\b"}, "fixed",
         "fixed", 0},
    };
    for (auto& c : cases) {
        auto field = c.make();
        int changes = 0;
        field->on(EventType::Change, [&](Event&) { ++changes; });
        for (const auto& k : c.keys) {
            if (k == "\b")
                field->backspace();
            else
                field->insertText(k);
        }
        EXPECT_EQ(field->textContent(), c.text) << c.what;
        EXPECT_EQ(field->displayedText(), c.shown) << c.what;
        EXPECT_EQ(changes, c.changes) << c.what;
    }
}

// Keys at the caret, each case starting from a focused field holding "aéb|" (caret at the end).
TEST(TextInputTyping, TheCaretMovesAndEditsWhereItStands) {
    using Key = Stage::Key;
    // Either a key or, when there is none, text to type.
    struct Step {
        std::optional<Key> key;
        std::string typed;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* text;
        // A byte offset into the text: in "aéXb" the caret after the X is at 1 + 2 + 1 = 4, as "é"
        // takes two bytes.
        std::size_t caret;
    } cases[] = {
        {"left then type", {{Key::Left, ""}, {std::nullopt, "X"}}, "aéXb", 4},
        {"left over a two-byte character", {{Key::Left, ""}, {Key::Left, ""}, {std::nullopt, "X"}}, "aXéb", 2},
        {"home then type", {{Key::Home, ""}, {std::nullopt, "X"}}, "Xaéb", 1},
        {"end after home", {{Key::Home, ""}, {Key::End, ""}, {std::nullopt, "X"}}, "aébX", 5},
        {"delete removes the character after the caret", {{Key::Home, ""}, {Key::Right, ""}, {Key::Delete, ""}}, "ab", 1},
        {"delete at the end does nothing", {{Key::Delete, ""}}, "aéb", 4},
        {"backspace before the caret", {{Key::Left, ""}, {Key::Backspace, ""}}, "ab", 1},
        {"backspace at the start does nothing", {{Key::Home, ""}, {Key::Backspace, ""}}, "aéb", 0},
        {"left and right stop at the ends", {{Key::Home, ""}, {Key::Left, ""}, {Key::End, ""}, {Key::Right, ""}}, "aéb", 4},
    };
    for (const auto& c : cases) {
        Stage stage;
        auto* field = stage.add<TextInput>("TxtPseudo", "aéb");
        stage.setFocus(field);
        for (const auto& step : c.steps) {
            // The stage reports the key as taken even where it has no effect, such as Delete at
            // the end of the text.
            if (step.key) EXPECT_TRUE(stage.keyPress(*step.key)) << c.what;
            else stage.typeText(step.typed);
        }
        EXPECT_EQ(field->textContent(), c.text) << c.what;
        EXPECT_EQ(field->caret(), c.caret) << c.what;
    }
}

// The caret in the real text and the one in the displayed text differ. After one step left it
// stands behind "p", at byte 1, but the field shows bullets of three bytes each, so the displayed
// caret is at byte 3.
TEST(TextInputTyping, AMaskedFieldShowsItsCaretAmongTheBullets) {
    auto field = input(0, true);
    field->insertText("pé");
    field->caretLeft();
    EXPECT_EQ(field->displayedCaret(), std::string("\u2022").size());
}

// A form of three fields, as the sign-in screen lays them out; a hidden field and a label take
// no part in the order.
class FormKeys : public ::testing::Test {
protected:
    // The order of adding is the Tab order. Only the password field has an Enter action, which
    // counts sign-ins. The message box starts hidden, so its key blocking has no effect until a
    // test shows it.
    FormKeys() {
        auto* screen = stage.add<Element>("clipConnexion");
        member = screen->add<TextInput>("TxtKMembre");
        screen->add<Label>("LblPseudo", "Pseudo");
        auto* hidden = screen->add<TextInput>("TxtHidden");
        hidden->setVisible(false);
        pseudo = screen->add<TextInput>("TxtPseudo");
        password = screen->add<TextInput>("TxtMDP");
        password->setOnEnter([this] { ++signIns; });
        box = stage.add<Element>("MessageUtilisateur");
        box->add<RectElement>("mcFond", Rect{0, 0, 1280, 750}, Color{0});
        box->setBlocksKeys(true);
        box->setVisible(false);
    }
    Stage stage;
    TextInput* member;
    TextInput* pseudo;
    TextInput* password;
    Element* box;
    int signIns = 0;
};

// Starting from the first field, three Tabs wrap past the last field to the first, and three
// BackTabs wrap the other way. The hidden input and the label never turn up.
TEST_F(FormKeys, TabAndShiftTabGoRoundTheFieldsInOrder) {
    using Key = Stage::Key;
    stage.setFocus(member);
    std::vector<std::string> seen;
    for (Key k : {Key::Tab, Key::Tab, Key::Tab, Key::BackTab, Key::BackTab, Key::BackTab}) {
        stage.keyPress(k);
        seen.push_back(stage.focus()->name());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"TxtPseudo", "TxtMDP", "TxtKMembre", "TxtMDP", "TxtPseudo", "TxtKMembre"}));
}

// Enter in a field without an action of its own moves the focus on like Tab; in the password field
// it runs the action instead, once per press.
TEST_F(FormKeys, EnterMovesOnThenSignsInFromTheLastField) {
    stage.setFocus(member);
    stage.keyPress(Stage::Key::Enter);
    EXPECT_EQ(stage.focus(), pseudo);
    stage.keyPress(Stage::Key::Enter);
    EXPECT_EQ(stage.focus(), password);
    EXPECT_EQ(signIns, 0);
    stage.keyPress(Stage::Key::Enter);
    EXPECT_EQ(signIns, 1);
    EXPECT_EQ(password->textContent(), "") << "no line break in a single line";
}

// While the box is shown, keys are refused rather than redirected: text, focus and caret stay as
// they were, so typing resumes at the end of "jo" as soon as the box is hidden.
TEST_F(FormKeys, NoKeyReachesTheFieldsWhileTheMessageBoxIsShown) {
    stage.setFocus(pseudo);
    stage.typeText("jo");
    box->setVisible(true);
    stage.typeText("X");
    stage.keyBackspace();
    for (auto k : {Stage::Key::Left, Stage::Key::Delete, Stage::Key::Tab, Stage::Key::Enter})
        EXPECT_FALSE(stage.keyPress(k));
    EXPECT_EQ(pseudo->textContent(), "jo");
    EXPECT_EQ(stage.focus(), pseudo);
    EXPECT_EQ(signIns, 0);
    box->setVisible(false);
    stage.typeText("e");
    EXPECT_EQ(pseudo->textContent(), "joe");
}

// Select all, Shift with the arrows, Home and End select; typing, Backspace and Delete replace
// or remove the selection; a plain arrow drops it; what the field refuses leaves it.
TEST_F(FormKeys, SelectionWithTheKeyboardAndTypingReplacesIt) {
    using Key = Stage::Key;
    stage.setFocus(pseudo);
    stage.typeText("marie");
    stage.keyPress(Key::SelectAll);
    EXPECT_TRUE(pseudo->hasSelection());
    stage.typeText("jo");
    EXPECT_EQ(pseudo->textContent(), "jo");
    EXPECT_FALSE(pseudo->hasSelection());

    stage.typeText("élie"); // "joélie", caret at the end
    // The second argument is Shift. "joélie" is 7 bytes long, so two steps left from the end
    // select bytes 5 to 7, "ie".
    stage.keyPress(Key::Left, true);
    stage.keyPress(Key::Left, true);
    EXPECT_EQ(pseudo->selection(), (std::pair<std::size_t, std::size_t>{5, 7}));
    stage.keyBackspace();
    EXPECT_EQ(pseudo->textContent(), "joél");
    // Shift with Home takes the caret to 0. The plain Right then moves it from there to 1, not to
    // the end of the selection, so Shift with End selects "oél" and Delete leaves "j".
    stage.keyPress(Key::Home, true);
    stage.keyPress(Key::Right);
    EXPECT_FALSE(pseudo->hasSelection()) << "a plain arrow drops the selection";
    stage.keyPress(Key::End, true);
    stage.keyPress(Key::Delete);
    EXPECT_EQ(pseudo->textContent(), "j");

    int changes = 0;
    pseudo->on(EventType::Change, [&](Event&) { ++changes; });
    stage.keyPress(Key::SelectAll);
    stage.typeText("\r");
    EXPECT_EQ(pseudo->textContent(), "j") << "a line break the single line refuses";
    EXPECT_TRUE(pseudo->hasSelection()) << "the refused line break leaves the selection";
    EXPECT_EQ(changes, 0);
    // The limit is checked against the text without the selection: "j" is taken out first, which
    // makes room for "k". Then nothing is selected, so "z" does not fit and raises no event.
    pseudo->setMaxLength(1);
    stage.typeText("k");
    EXPECT_EQ(pseudo->textContent(), "k") << "at the length limit, typing over the selection replaces it";
    stage.typeText("z");
    EXPECT_EQ(pseudo->textContent(), "k");
    EXPECT_EQ(changes, 1);
}

// Ten points a character, so that a press point names a character boundary.
class MeasuringPainter : public Painter {
public:
    void save() override {}
    void restore() override {}
    void translate(double, double) override {}
    void scale(double, double) override {}
    void multiplyOpacity(double) override {}
    void drawPicture(const Picture&, const Rect&) override {}
    void fillRect(const Rect&, Color, double) override {}
    void strokeRect(const Rect&, Color, double, double) override {}
    void drawText(const Rect&, const std::string&, const TextFormat&, bool, bool) override {}
    double textWidth(const std::string& text, const TextFormat&) const override {
        double n = 0;
        // Skips UTF-8 continuation bytes (binary 10xxxxxx), so "é" counts as one character, 10
        // points, and not two.
        for (unsigned char c : text)
            if ((c & 0xC0) != 0x80) n += 10;
        return n;
    }
};

TEST_F(InputScene, APressPlacesTheCaretAndDropsTheSelection) {
    pseudo->setTextContent("joélie");
    // Keeps the rest of the format and changes the alignment only; aligned left, the text starts
    // at a known x whatever its width.
    pseudo->setFormat([&] { TextFormat f = pseudo->format(); f.align = Align::Left; return f; }());
    tap(pseudo);
    stage.keyPress(Stage::Key::SelectAll);
    MeasuringPainter painter;
    // A press passes only a point, so the field has to be painted first to meet this painter's
    // widths.
    pseudo->paintContent(painter);
    // The text starts at the left margin and the painter's inset (8 + 2); between "jo" and "é".
    const Rect g = pseudo->globalBounds();
    // 21 points into the text: "jo" ends at 20 and "é" reaches to 30, so the nearest boundary is
    // the one after "jo", byte 2.
    stage.pointerDown({g.x + 10 + 21, g.y + g.height / 2});
    stage.pointerUp({g.x + 10 + 21, g.y + g.height / 2});
    EXPECT_FALSE(pseudo->hasSelection());
    EXPECT_EQ(pseudo->caret(), 2u);
    stage.typeText("X");
    EXPECT_EQ(pseudo->textContent(), "joXélie");
}

} // namespace

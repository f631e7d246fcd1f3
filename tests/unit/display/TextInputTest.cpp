#include "EventLog.h"

#include "platform/display/Label.h"
#include "platform/display/MultilineText.h"
#include "platform/display/Stage.h"
#include "platform/display/TextInput.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pupitre;
using namespace pupitre::display;

namespace {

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

TEST_F(InputScene, InputTakenOffTheStageLosesTheKeys) {
    auto* holder = stage.add<Element>("holder");
    auto* inner = holder->add<TextInput>("inner");
    stage.setFocus(inner);
    auto detached = stage.removeChild(holder); // off the stage but still alive
    EXPECT_EQ(stage.focus(), nullptr);
    stage.typeText("y");
    EXPECT_EQ(inner->textContent(), "");
    detached.reset();
    EXPECT_EQ(stage.focus(), nullptr);
    EXPECT_TRUE(changes.empty());
}

struct TypingCase {
    const char* what;
    std::function<std::unique_ptr<TextField>()> make;
    std::vector<std::string> keys; // "\b" is a backspace
    const char* text;
    const char* shown;
    int changes;
};

std::unique_ptr<TextField> input(int maxLength = 0, bool masked = false) {
    auto f = std::make_unique<TextInput>("in");
    f->setMaxLength(maxLength);
    f->setMasked(masked);
    return f;
}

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

} // namespace

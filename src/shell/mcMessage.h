#pragma once

#include "platform/Fonts.h"
#include "platform/Loop.h"
#include "platform/display/Element.h"
#include "shell/RootState.h"

#include <functional>
#include <optional>
#include <string>

namespace pupitre {

namespace display {
class RectElement;
class TextField;
} // namespace display

// The user message box: covers the whole screen for a fixed time, then disappears and, when it
// was given a target, moves the root's state machine to that state.
class mcMessage : public display::Element {
public:
    using GotoState = std::function<void(RootState state)>;

    mcMessage(Loop& loop, const Fonts& fonts, GotoState gotoState);

    void afficherMessage(const std::string& text, bool stay = false, std::optional<RootState> target = std::nullopt,
                         int durationMs = 5000);
    // The two-choice form, before an act that cannot be undone: the question with a confirming
    // and a cancelling choice. It stays until a choice is tapped (Escape cancels), hides, then
    // hands the choice to `answer`. A message shown over it, or masquerMessage, cancels it
    // without an answer.
    using Answer = std::function<void(bool confirmed)>;
    void ask(const std::string& question, const std::string& confirm, const std::string& cancel, Answer answer);
    bool asksQuestion() const { return shown_ && bool(answer_); }
    void definirMessage(const std::string& text) { afficherMessage(text); }
    void masquerMessage();
    bool estAffiche() const { return shown_; }

    const std::string& Message() const { return Message_; }
    bool ResteAffiche() const { return ResteAffiche_; }
    std::optional<RootState> Etiquette() const { return Etiquette_; }
    int TempsAffichage() const { return TempsAffichage_; }

private:
    void tick();
    void layout();
    void layoutChoices();
    void choose(bool confirmed);
    display::Element* makeChoice(const char* name, bool confirming);

    Loop& loop_;
    const Fonts& fonts_;
    GotoState gotoState_;
    std::string Message_;
    bool ResteAffiche_ = false;
    std::optional<RootState> Etiquette_;
    int TempsAffichage_ = 5000;
    bool shown_ = false;
    Timer timer_;
    display::RectElement* mcFond_;
    display::RectElement* mcFondTexte_;
    display::TextField* TxtAction_;
    display::Element* BtnConfirmer_;
    display::Element* BtnAnnuler_;
    Answer answer_;
};

} // namespace pupitre

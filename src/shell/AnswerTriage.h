#pragma once

#include "service/ServiceAnswer.h"
#include "shell/RootState.h"

#include <optional>

namespace pupitre {

struct ScreenContext;

// What a screen does with the two answers that carry no data: a network failure, and a `Msg`
// answer (its text is a catalogue key).
struct AnswerRules {
    enum class Failure {
        ShowNetworkError, // "MsgErrInternet" in the message box, then "Connexion"
        ShowAndStay,      // "MsgErrInternet" in the message box, the panel staying where it is
        Ignore,           // dropped without a word
    };
    enum class Msg {
        Show,       // its catalogue text in the message box, then msgTarget
        HostMsgBox, // handed to the host command "MsgBox"
        Drop,       // dropped without a word
        NotChecked, // the answer is a document like any other
    };
    Failure failure = Failure::ShowNetworkError;
    Msg msg = Msg::Show;
    // The state the message box leads to once closed; none stays where the panel is.
    std::optional<RootState> msgTarget = RootState::Connexion;

    // Whatever went wrong is said in the message box and the panel stays where it is: the rule
    // of an edit the user may try again.
    static AnswerRules sayAndStay() { return {.failure = Failure::ShowAndStay, .msgTarget = std::nullopt}; }
};

// Triages a service answer in place of the repeated failure / `Msg` / document checks:
//
//   void mcSomething::listArrived(const ServiceAnswer& answer) {
//       if (!usableAnswer(app_, answer, {.failure = AnswerRules::Failure::Ignore, .msgTarget = std::nullopt})) return;
//       draw(answer.root());
//   }
//
// True when the answer holds a document to use; otherwise it has been shown or dropped as the
// rules say.
bool usableAnswer(ScreenContext& app, const ServiceAnswer& answer, const AnswerRules& rules = {});

} // namespace pupitre

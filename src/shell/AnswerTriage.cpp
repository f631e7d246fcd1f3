/*
 * Sorts a service answer into one the caller may read and one already dealt with here, by message
 * box, host command or silence as the rules choose.
 */
#include "shell/AnswerTriage.h"

#include "shell/ScreenContext.h"
#include "shell/mcMessage.h"

namespace pupitre {

bool usableAnswer(ScreenContext& app, const ServiceAnswer& answer, const AnswerRules& rules) {
    using Failure = AnswerRules::Failure;
    using Msg = AnswerRules::Msg;
    if (!answer.ok) {
        if (rules.failure == Failure::ShowNetworkError) app.navigation.ioErrorHandlerInternet();
        else if (rules.failure == Failure::ShowAndStay)
            app.messages->afficherMessage(app.texts.getMsg("MsgErrInternet"), false, std::nullopt);
        return false;
    }
    // Failures were returned above, so NotChecked lets a Msg answer through as a document but
    // never a failed one.
    if (rules.msg == Msg::NotChecked || !answer.hasMsg()) return true;
    switch (rules.msg) {
    case Msg::Show:
        app.messages->afficherMessage(app.texts.getMsg(answer.msgKey()), false, rules.msgTarget);
        break;
    case Msg::HostMsgBox: app.platform.host().hostCommand("MsgBox", answer.msgKey()); break;
    case Msg::Drop:
    case Msg::NotChecked: break;
    }
    return false;
}

} // namespace pupitre

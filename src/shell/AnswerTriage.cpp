#include "shell/AnswerTriage.h"

#include "shell/Application.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

namespace pupitre {

bool usableAnswer(Application& app, const ServiceAnswer& answer, const AnswerRules& rules) {
    using Failure = AnswerRules::Failure;
    using Msg = AnswerRules::Msg;
    if (!answer.ok) {
        if (rules.failure == Failure::ShowNetworkError) app.root->ioErrorHandlerInternet();
        return false;
    }
    if (rules.msg == Msg::NotChecked || !answer.hasMsg()) return true;
    switch (rules.msg) {
    case Msg::Show:
        app.root->MessageUtilisateur->afficherMessage(app.globals.getMsg(answer.msgKey()), false, rules.msgTarget);
        break;
    case Msg::HostMsgBox: app.platform.host().hostCommand("MsgBox", answer.msgKey()); break;
    case Msg::Drop:
    case Msg::NotChecked: break;
    }
    return false;
}

} // namespace pupitre

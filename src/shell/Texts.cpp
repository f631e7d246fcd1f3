/*
 * Scans the catalogue in document order; the first entry matching both key and language wins, and
 * no other language is tried.
 */
#include "shell/Texts.h"

namespace pupitre {

std::string Texts::getMsg(const std::string& key) const {
    if (!fluxMsgXML_) return {};
    for (pugi::xml_node msg : fluxMsgXML_->document_element().children("Msg"))
        if (key == msg.attribute("nom").value() && curLangue_ == msg.attribute("langue").value())
            return msg.text().get();
    return {};
}

} // namespace pupitre

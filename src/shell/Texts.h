#pragma once

#include "platform/XmlDocument.h"

#include <string>

namespace pupitre {

// The message catalogue "msg.xml": every text the user sees, by key and language.
class Texts {
public:
    // The text of a key in the current language; "" when the catalogue lacks it.
    std::string getMsg(const std::string& key) const;

    const std::string& curLangue() const { return curLangue_; }
    const XmlDocument& fluxMsgXML() const { return fluxMsgXML_; }
    void setCurLangue(std::string value) { curLangue_ = std::move(value); }
    void setFluxMsgXML(XmlDocument value) { fluxMsgXML_ = std::move(value); }

private:
    std::string curLangue_ = "fr";
    XmlDocument fluxMsgXML_;
};

} // namespace pupitre

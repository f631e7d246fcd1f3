/*
 * Reads the terminal's settings out of its XML document at each call, so a replaced document takes
 * effect at the next read with nothing to refresh. Text settings go through setting and switches
 * through flag; the numeric ones parse the text and then apply their own limits. The helpers treat
 * a document without a root element like no document at all, and keep that case apart from a
 * document that merely lacks the element.
 */
#include "shell/TerminalSettings.h"

#include "platform/DocumentFlag.h"
#include "platform/NumberText.h"

namespace pupitre {

bool TerminalSettings::hasSetting(const char* element) const {
    return TerminalXML_ && TerminalXML_->document_element().child(element);
}

// The fallback serves only when there is no document. With one loaded, a missing or empty element
// gives "", so KTerminal is then "" and not "1".
std::string TerminalSettings::setting(const char* element, const char* withoutDocument) const {
    if (!TerminalXML_ || !TerminalXML_->document_element()) return withoutDocument;
    return TerminalXML_->document_element().child(element).text().get();
}

// Three outcomes: withoutDocument when nothing is loaded, whenMissing when the document lacks the
// element, and otherwise what its text says.
bool TerminalSettings::flag(const char* element, bool withoutDocument, bool whenMissing) const {
    if (!TerminalXML_ || !TerminalXML_->document_element()) return withoutDocument;
    if (!hasSetting(element)) return whenMissing;
    return DocumentFlag::isSet(setting(element, ""));
}


std::string TerminalSettings::KTerminal() const { return setting("KElement", "1"); }
std::string TerminalSettings::curSkin() const { return setting("KSkin", ""); }
double TerminalSettings::ButtonScale() const {
    // A value out of range reads as no terminal setting at all.
    if (!TerminalXML_ || !TerminalXML_->document_element()) return 1;
    // The setting is a percentage: 150 gives 1.5, and the fallback of 100 gives 1.
    return NumberText::decimalOr(setting("ButtonScale", ""), 100) / 100;
}
double TerminalSettings::CompteurAccueil() const {
    // -1 stands for no value, here as in the fallback below, so callers have one case to test.
    if (!TerminalXML_ || !TerminalXML_->document_element()) return -1;
    return NumberText::decimalOr(setting("CptAccueil", ""), -1);
}
std::string TerminalSettings::AfficherDate() const { return setting("AffDate", "0"); }
std::string TerminalSettings::AfficherHeure() const { return setting("AffHeure", "0"); }
std::string TerminalSettings::MenuAV() const { return setting("MenuAV", ""); }
std::string TerminalSettings::MenuDom() const { return setting("MenuDom", ""); }
std::string TerminalSettings::masquerTU3() const { return setting("MasquerTU3", "0"); }
std::string TerminalSettings::ActiverFondPerso() const { return setting("ActiverPersoSkin", "0"); }
std::string TerminalSettings::TxtColorOff() const { return setting("TxtColorOFF", "Dft"); }
std::string TerminalSettings::TxtColorOn() const { return setting("TxtColorON", "Dft"); }
bool TerminalSettings::MasquerContour() const { return flag("MasquerContour", false, false); }
bool TerminalSettings::MasquerPuces() const { return flag("MasquerPuces", false, false); }
bool TerminalSettings::MasquerBtnActivite() const { return flag("MasquerBtnActivite", false, false); }
// On while no document is loaded, but off once one is loaded without the element. AfficherSalle
// and Gestuelle follow the same rule.
bool TerminalSettings::ActiviteAuto() const { return flag("ActiviteAuto", true, false); }
// Unlike ActiviteAuto, this stays on when a loaded document lacks the element; only an element
// that is present can turn it off.
bool TerminalSettings::PosActiviteAuto() const { return flag("PosActiviteAuto", true, true); }
bool TerminalSettings::PosManuelAction() const { return flag("PosManuelAction", false, false); }
bool TerminalSettings::VibreStandard() const { return flag("VbrStd", false, false); }
bool TerminalSettings::VibreAvancee() const { return flag("VbrAvance", false, false); }
bool TerminalSettings::AfficherSalle() const { return flag("AffSalle", true, false); }
bool TerminalSettings::MasquerLogo() const { return flag("MasqLogo", false, false); }
bool TerminalSettings::Gestuelle() const { return flag("Gestuelle", true, false); }
std::string TerminalSettings::PINVerrou() const { return setting("PINVerrou", ""); }
int TerminalSettings::DureeDeverrou() const {
    double minutes = NumberText::decimalOr(setting("DureeDeverrou", ""), 0);
    // The fraction is dropped after the test: 2.9 gives 2, while 0.5 falls below 1 and gives the
    // default of 5.
    return minutes >= 1 ? int(minutes) : DefaultUnlockMinutes;
}
int TerminalSettings::AppuiLong() const {
    double ms = NumberText::decimalOr(setting("AppuiLong", ""), 0);
    // Both limits are accepted, and a value outside them gives the default instead of the nearest
    // limit: 99 becomes 800, not 100.
    return ms >= 100 && ms <= 60000 ? int(ms) : DefaultLongPressMs;
}
double TerminalSettings::DelaiVeille() const {
    double minutes = NumberText::decimalOr(setting("DelaiVeille", ""), 0);
    // Fractions are kept, so 0.5 means half a minute. A negative value becomes 0, on which
    // ScreenSaver stops its idle timer.
    return minutes > 0 ? minutes : 0;
}

} // namespace pupitre

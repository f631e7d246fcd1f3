#pragma once

#include "platform/XmlDocument.h"

#include <string>

namespace pupitre {

// The terminal settings (from the terminal document "monTerminal.xml", read only, with their
// defaults), the skin description and the two grids, which the terminal's screen fixes.
class TerminalSettings {
public:
    // Terminal settings (read-only, from TerminalXML).
    std::string KTerminal() const;
    std::string curSkin() const;
    double ButtonScale() const;
    double CompteurAccueil() const;
    std::string AfficherDate() const;
    std::string AfficherHeure() const;
    std::string MenuAV() const;
    std::string MenuDom() const;
    std::string masquerTU3() const;
    std::string ActiverFondPerso() const;
    std::string TxtColorOff() const;
    std::string TxtColorOn() const;
    bool MasquerContour() const;
    bool MasquerPuces() const;
    bool MasquerBtnActivite() const;
    bool ActiviteAuto() const;
    bool PosActiviteAuto() const;
    bool PosManuelAction() const;
    bool VibreStandard() const;
    bool VibreAvancee() const;
    bool AfficherSalle() const;
    bool MasquerLogo() const;
    bool Gestuelle() const;
    // The editing lock and the screen saver: the hash of the terminal's PIN ("" when none is
    // set), the minutes without a touch after which a right PIN stops holding the lock open, and
    // the idle minutes before the screen dims (0: never; a fraction of a minute is allowed).
    std::string PINVerrou() const;
    int DureeDeverrou() const;
    double DelaiVeille() const;
    static constexpr int DefaultUnlockMinutes = 5;
    // How long a finger rests on an action before the press sends its command anyway, also
    // where the state memory would skip it (milliseconds; "AppuiLong").
    int AppuiLong() const;
    static constexpr int DefaultLongPressMs = 800;

    std::string getBtnActionRep() const { return "img/"; }
    std::string getSkinRep() const { return "img/skins/"; }
    std::string getFondPersoRep() const { return getSkinRep() + "fondperso/"; }

    // The documents, replaced whole when the terminal is chosen or the skin downloaded.
    const XmlDocument& TerminalXML() const { return TerminalXML_; }
    const XmlDocument& skinXML() const { return skinXML_; }
    const XmlDocument& matriceXML() const { return matriceXML_; }
    const XmlDocument& matriceTUXML() const { return matriceTUXML_; }
    void setTerminalXML(XmlDocument value) { TerminalXML_ = std::move(value); }
    void setSkinXML(XmlDocument value) { skinXML_ = std::move(value); }
    void setMatriceXML(XmlDocument value) { matriceXML_ = std::move(value); }
    void setMatriceTUXML(XmlDocument value) { matriceTUXML_ = std::move(value); }

private:
    std::string setting(const char* element, const char* withoutDocument) const;
    bool flag(const char* element, bool withoutDocument, bool whenMissing) const;
    bool hasSetting(const char* element) const;

    XmlDocument TerminalXML_, skinXML_, matriceXML_, matriceTUXML_;
};

} // namespace pupitre

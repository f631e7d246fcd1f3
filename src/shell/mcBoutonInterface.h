#pragma once

#include "platform/Alive.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/RootViews.h"

#include <optional>
#include <string>
#include <vector>

namespace pupitre {

struct ScreenContext;
class mcBoutonInterface;
namespace display {
class PictureElement;
class TextField;
} // namespace display

// Whoever waits for a skinned element's picture: told once the picture has loaded and the
// captions are built.
class FinChargementListener {
public:
    virtual ~FinChargementListener() = default;
    virtual void finChargement(mcBoutonInterface& element) = 0;
    // Told instead when the picture cannot be loaded (no captions are built and no click is
    // sent then), so that a screen waiting for the element can still show its other elements.
    virtual void echecChargement(mcBoutonInterface& element) {}
};

// How a skinned element loads: the texts of its caption zones (zone 1 first), who is told once
// the picture has loaded, whether the captions start in the selected colour, and whether the
// element acts once loaded as if released (a choice the panel makes by itself at start).
//
//   b->chargeSkin("mcBtnConfigurer", {.captions = {g.getMsg("fTxtAnnuler")}});
struct SkinOptions {
    std::vector<std::string> captions = {};
    FinChargementListener* notify = nullptr;
    bool selected = false;
    bool click = false;
};

// A picture of the member's skin with numbered caption zones over it and, optionally, a personal
// background under it. Nearly every button and background after set-up is one.
class mcBoutonInterface : public display::Element, public RefreshableView {
public:
    explicit mcBoutonInterface(ScreenContext& app);
    const char* kind() const override { return "skinned"; }

    void chargeSkin(const std::string& skinName, SkinOptions options = {});
    void raffraichirSkin(const std::string& skinName, bool flag = false) override;

    double getWidth(double scale = 1) const;
    double getHeight(double scale = 1) const;
    double getPadH() const;
    double getPadD() const;
    double getPadB() const;
    double getPadG() const;

    void texteOn(int zone);
    void texteOff(int zone);
    void texteAllOn();
    void texteAllOff();
    std::string getTexte(int zone) const;
    void setTexte(int zone, const std::string& text);
    void setTextes(const std::vector<std::string>& texts);
    void setFormat(int zone, const std::string& font, const std::string& colour, const std::string& size,
                   const std::string& alignH, const std::string& alignV, const std::string& offsetV,
                   const std::string& interlettr);

    // The skin entry of this element (empty when the skin has none of that name).
    pugi::xml_node attributs() const { return attributs_; }
    // Switches the element to a personalised picture ("img/" + name + suffix + ".png").
    std::optional<std::string> suffixeImg;
    int PageCourante = 0;
    FinChargementListener* monParent = nullptr;

    // The caption zone N once built, else nothing.
    display::TextField* zone(int n) const;
    int zoneCount() const { return int(monTexte_.size()); }
    // The picture file asked for by the last load (for the tree dump and tests).
    const std::string& picturePath() const { return picturePath_; }
    bool selectedColour() const { return selected_; }

    // Colour numbers of the skin: decimal, or hexadecimal after "0x".
    static std::uint32_t parseColour(const std::string& text);

private:
    pugi::xml_node texte(int zone) const;
    bool showsCaption(int zone) const;
    void loadPersonalBackground();
    void pictureLoaded(const PictureResult& result, unsigned generation);
    void buildZone(int n);
    void formatZone(int n);
    std::uint32_t normalColour(int n) const;
    std::uint32_t selectedColour(int n) const;

    ScreenContext& app_;
    XmlDocument skin_; // keeps the entry's document alive
    pugi::xml_node attributs_;
    std::vector<std::string> monTexte_;
    bool selected_ = false;
    bool click_ = false;
    display::PictureElement* personalBackground_ = nullptr;
    display::PictureElement* image_ = nullptr;
    std::string picturePath_;
    unsigned pictureGeneration_ = 0;
    unsigned backgroundGeneration_ = 0;
    Alive alive_;
};

} // namespace pupitre

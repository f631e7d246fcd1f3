/*
 * Finds an element's entry in the skin description, loads its picture and lays out the captions
 * over it from the attributes of that entry. chargeSkin stores the entry, captions and options,
 * then raffraichirSkin asks for the picture files; pictureLoaded builds the caption zones once the
 * picture has arrived and tells monParent. Before the first picture there are no zones, so the
 * caption calls change nothing. monTexte_ carries the texts over a reload, while colours and
 * positions are worked out again from the skin entry and the terminal's overrides.
 */
#include "shell/mcBoutonInterface.h"

#include "platform/DocumentFlag.h"
#include "platform/NumberText.h"
#include "platform/display/PictureElement.h"
#include "platform/display/TextField.h"
#include "shell/ScreenContext.h"
#include "shell/Globals.h"
#include "shell/TextFieldOptions.h"
#include "shell/specificDevice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace pupitre {

using namespace display;

namespace {

// Sizes and margins of the skin: a value out of range counts as none.
double number(const char* text) { return text ? NumberText::decimalOr(text, 0) : 0; }

// Zone 1 is the child "Txt1": buildZone gives the name and zone() finds the field again by it.
std::string zoneName(int n) { return "Txt" + std::to_string(n); }

// A terminal colour override is six hexadecimal digits; "Dft", and a setting that the terminal
// document lacks (empty), keep the skin's colour.
bool overridesSkin(const std::string& terminal) {
    // The length test alone turns away "Dft" and the empty setting. The lambda takes unsigned char
    // because isxdigit is undefined for negative values.
    return terminal.size() == 6 && std::all_of(terminal.begin(), terminal.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// The alignH code names an entry of the alignments table; any other value aligns left.
Align alignment(const char* code) {
    // A missing, unreadable or out-of-range code falls back to alignLeft, which keeps the index on
    // the next line within the codes the table is meant for.
    int c = NumberText::integer(code ? code : "", Globals::alignLeft, Globals::alignRight).value_or(Globals::alignLeft);
    std::string_view name = Globals::alignments[std::size_t(c)];
    return name == "center" ? Align::Center : name == "right" ? Align::Right : Align::Left;
}

} // namespace

// "0x0000FF" and "255" both give 255. Text that does not start with a number gives 0, which is
// black.
std::uint32_t mcBoutonInterface::parseColour(const std::string& text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return std::uint32_t(std::strtoul(text.c_str() + 2, nullptr, 16));
    return std::uint32_t(std::strtoul(text.c_str(), nullptr, 10));
}

mcBoutonInterface::mcBoutonInterface(ScreenContext& app) : app_(app) {}

// The entry, captions and flags must all be in place before raffraichirSkin, since the picture
// callback reads them when it builds the zones.
void mcBoutonInterface::chargeSkin(const std::string& skinName, SkinOptions options) {
    setName(skinName);
    monParent = options.notify;
    const std::vector<std::string>& captions = options.captions;
    skin_ = app_.terminal.skinXML();
    // Cleared first, so that without a skin no node of the former document is kept. Lookups on an
    // empty pugixml node give empty nodes and texts, so sizes and margins then read as 0.
    attributs_ = pugi::xml_node();
    if (skin_) {
        pugi::xml_node platform = skin_->document_element().find_child_by_attribute("PlateForme", "ref",
                                                                                     specificDevice::strPlateForme);
        attributs_ = platform.find_child_by_attribute("Skin", "ref", skinName.c_str());
    }
    monTexte_.clear();
    // Zones are counted up to the first gap: an entry with texte1, texte2 and texte4 has two. A
    // zone without a caption still gets an empty text, so zone n is always at index n - 1.
    for (int n = 1; texte(n); ++n) monTexte_.push_back(showsCaption(n) && std::size_t(n) <= captions.size() ? captions[n - 1] : "");
    selected_ = options.selected;
    click_ = options.click;
    raffraichirSkin(skinName, false);
}

pugi::xml_node mcBoutonInterface::texte(int zone) const {
    return attributs_.child(("texte" + std::to_string(zone)).c_str());
}

double mcBoutonInterface::getWidth(double scale) const {
    return number(attributs_.child("dimension").attribute("largeur").value()) * scale;
}
double mcBoutonInterface::getHeight(double scale) const {
    return number(attributs_.child("dimension").attribute("hauteur").value()) * scale;
}
double mcBoutonInterface::getPadH() const { return number(attributs_.child("marge").attribute("PadH").value()); }
double mcBoutonInterface::getPadD() const { return number(attributs_.child("marge").attribute("PadD").value()); }
double mcBoutonInterface::getPadB() const { return number(attributs_.child("marge").attribute("PadB").value()); }
double mcBoutonInterface::getPadG() const { return number(attributs_.child("marge").attribute("PadG").value()); }

// Only the picture file follows skinName here. The entry found by chargeSkin stays in attributs_,
// so sizes, margins and caption attributes do not change with the name. The flag is ignored.
void mcBoutonInterface::raffraichirSkin(const std::string& skinName, bool) {
    std::string variant;
    pugi::xml_node dimension = attributs_.child("dimension");
    std::string perso = dimension.attribute("perso").value();
    if (!perso.empty()) {
        // Put at index 0 to lie under the picture and captions, and created only for an entry with
        // a "perso" name. Later refreshes use the same element again.
        if (!personalBackground_) personalBackground_ = static_cast<PictureElement*>(addChildAt(std::make_unique<PictureElement>("mcFondPerso"), 0));
        bool av = DocumentFlag::isSet(dimension.attribute("activiteAV").value()) && app_.navigation.TypeEcran() == "AV";
        std::string background;
        // With perso "fond", activity "3" and page 2, the per-activity setting gives "fond_3" and
        // the per-page one "fond_3_2". When neither applies, the terminal's general flag decides
        // whether plain "fond" is shown.
        if (app_.session.FondPersoActivite() == Session::BackgroundPerActivity && av)
            background = perso + "_" + app_.session.KThematique();
        else if (app_.session.FondPersoActivite() == Session::BackgroundPerPage && av)
            background = perso + "_" + app_.session.KThematique() + "_" + std::to_string(PageCourante);
        else if (DocumentFlag::isSet(app_.terminal.ActiverFondPerso()))
            background = perso;
        if (background.empty()) {
            personalBackground_->setVisible(false);
        } else {
            // The suffix is set only when a personal background is wanted, and it selects another
            // file for the picture above it: "mcX" becomes "mcXVierge" or "mcXPerso".
            variant = app_.terminal.MasquerContour() ? "Vierge" : "Perso";
            std::string path = app_.terminal.getFondPersoRep() + background + ".png";
            personalBackground_->setSource(path);
            // The callback keeps this number. If another background has been asked for meanwhile,
            // the numbers differ and the late result is dropped.
            unsigned generation = ++backgroundGeneration_;
            app_.platform.pictures().load(path, alive_.wrap([this, generation](const PictureResult& r) {
                if (generation != backgroundGeneration_) return;
                if (r.ok) personalBackground_->setPicture(r.picture);
                // A background that cannot be read is hidden, so the one shown before does not
                // stay.
                personalBackground_->setVisible(r.ok);
            }));
        }
    }
    if (!image_) {
        // Directly above the personal background if there is one, otherwise at the bottom: a
        // background at index 0 puts the picture at 1.
        auto index = personalBackground_ ? childIndex(personalBackground_).value_or(0) + 1 : 0;
        image_ = static_cast<PictureElement*>(addChildAt(std::make_unique<PictureElement>("mcImage"), index));
    }
    // A personalised picture comes from its own folder and ignores the variant suffix.
    picturePath_ = suffixeImg ? app_.terminal.getBtnActionRep() + skinName + *suffixeImg + ".png"
                              : app_.terminal.getSkinRep() + skinName + variant + ".png";
    image_->setSource(picturePath_);
    // Counted apart from the backgrounds, as either load may be replaced without the other.
    unsigned generation = ++pictureGeneration_;
    app_.platform.pictures().load(picturePath_, alive_.wrap([this, generation](const PictureResult& r) {
        pictureLoaded(r, generation);
    }));
}

void mcBoutonInterface::pictureLoaded(const PictureResult& result, unsigned generation) {
    // A load that a later one has replaced changes nothing; a picture that cannot be read builds
    // no captions, sends no click and is only reported to echecChargement.
    if (generation != pictureGeneration_) return;
    if (!result.ok) {
        if (monParent) monParent->echecChargement(*this);
        return;
    }
    image_->setPicture(result.picture);
    // Zones are rebuilt after each successful load from monTexte_, so captions changed by setTexte
    // survive a refresh. They are ready before the click and finChargement, whose receivers may
    // read them.
    for (int n = 1; n <= zoneCount(); ++n) buildZone(n);
    // The click's listener may remove this element (an activity list replaced from its own
    // button): then there is no one left to tell.
    if (click_ && !dispatch(EventType::Release)) return;
    if (monParent) monParent->finChargement(*this);
}

// Null until buildZone has made the zone, which callers must allow for.
TextField* mcBoutonInterface::zone(int n) const { return dynamic_cast<TextField*>(getChildByName(zoneName(n))); }

// An earlier field of the same name is removed first; otherwise the lookup by name could find the
// old one. The selected colour comes last because formatZone sets the normal one.
void mcBoutonInterface::buildZone(int n) {
    if (TextField* old = zone(n)) old->removeFromParent();
    addTextField(*this, {.name = zoneName(n), .text = monTexte_[n - 1], .passive = true});
    formatZone(n);
    if (selected_) texteOn(n);
}

// The terminal's override wins over the skin. It has no prefix, so "0x" is added: without it
// parseColour would read "FF0000" as decimal and return 0.
std::uint32_t mcBoutonInterface::normalColour(int n) const {
    std::string terminal = app_.terminal.TxtColorOff();
    return overridesSkin(terminal) ? parseColour("0x" + terminal) : parseColour(texte(n).attribute("color").value());
}

std::uint32_t mcBoutonInterface::selectedColour(int n) const {
    std::string terminal = app_.terminal.TxtColorOn();
    return overridesSkin(terminal) ? parseColour("0x" + terminal) : parseColour(texte(n).attribute("colorON").value());
}

// The format is built anew in the normal colour, so a colour set by texteOn is lost and has to be
// set again.
void mcBoutonInterface::formatZone(int n) {
    TextField* field = zone(n);
    if (!field) return;
    pugi::xml_node t = texte(n);
    double size = number(t.attribute("size").value());
    TextFormat format;
    format.font = t.attribute("font").value();
    format.size = size;
    format.color = normalColour(n);
    format.align = alignment(t.attribute("alignH").value());
    format.letterSpacing = number(t.attribute("interlettr").value());
    field->setFormat(format);
    // Size 20 gives a zone 26 high. In an element 60 high its top is 0 for "T", 34 for "B" and 17
    // for other values, before offsetV is added.
    double zoneHeight = size * 1.3;
    field->setSize(getWidth(), zoneHeight);
    std::string alignV = t.attribute("alignV").value();
    double top = alignV == "T" ? 0 : alignV == "B" ? getHeight() - zoneHeight : (getHeight() - zoneHeight) / 2;
    field->setPosition(number(t.attribute("offsetH").value()), top + number(t.attribute("offsetV").value()));
    field->setVisible(true);
}

// Changes the colour alone and leaves selected_ as it is, so the next picture load goes back to
// the colour chosen in chargeSkin.
void mcBoutonInterface::texteOn(int n) {
    TextField* field = zone(n);
    if (!field || field->textContent().empty()) return;
    TextFormat format = field->format();
    format.color = selectedColour(n);
    field->setFormat(format);
}

void mcBoutonInterface::texteOff(int n) {
    TextField* field = zone(n);
    if (!field || field->textContent().empty()) return;
    TextFormat format = field->format();
    format.color = normalColour(n);
    field->setFormat(format);
}

// Unlike texteOn, this also recolours zones whose caption is empty.
void mcBoutonInterface::texteAllOn() {
    for (int n = 1; n <= zoneCount(); ++n)
        if (TextField* field = zone(n)) {
            TextFormat format = field->format();
            format.color = selectedColour(n);
            field->setFormat(format);
        }
}

void mcBoutonInterface::texteAllOff() {
    for (int n = 1; n <= zoneCount(); ++n)
        if (TextField* field = zone(n)) {
            TextFormat format = field->format();
            format.color = normalColour(n);
            field->setFormat(format);
        }
}

std::string mcBoutonInterface::getTexte(int n) const {
    TextField* field = zone(n);
    return field ? field->textContent() : "";
}

// A zone without a font attribute reads as an empty text, not "none", and so shows its caption.
bool mcBoutonInterface::showsCaption(int n) const { return std::string(texte(n).attribute("font").value()) != "none"; }

// Before the zone is built the text is not kept either: captions wanted from the start belong in
// SkinOptions.
void mcBoutonInterface::setTexte(int n, const std::string& text) {
    TextField* field = zone(n);
    if (!field) return;
    // A zone whose font is "none" never shows a caption, however often captions change.
    monTexte_[n - 1] = showsCaption(n) ? text : "";
    field->setTextContent(monTexte_[n - 1]);
    formatZone(n);
}

// Texts beyond the last zone are ignored, and zones beyond the last text keep theirs.
void mcBoutonInterface::setTextes(const std::vector<std::string>& texts) {
    for (std::size_t i = 0; i < texts.size(); ++i) setTexte(int(i + 1), texts[i]);
}

// An empty argument keeps the current value. Nothing is written for a zone that is not built or
// has no caption.
void mcBoutonInterface::setFormat(int n, const std::string& font, const std::string& colour, const std::string& size,
                                  const std::string& alignH, const std::string& alignV, const std::string& offsetV,
                                  const std::string& interlettr) {
    TextField* field = zone(n);
    if (!field || field->textContent().empty()) return;
    // The entry is the shared one of the skin description: later elements of this skin name
    // start from the overridden values until the description is reloaded.
    pugi::xml_node t = texte(n);
    auto set = [&](const char* attribute, const std::string& value) {
        if (value.empty()) return;
        pugi::xml_attribute a = t.attribute(attribute);
        if (!a) a = t.append_attribute(attribute);
        a.set_value(value.c_str());
    };
    // The terminal's colour replaces a given colour in the entry too; an empty colour leaves the
    // attribute alone.
    std::string terminal = app_.terminal.TxtColorOff();
    set("font", font);
    set("color", !colour.empty() && overridesSkin(terminal) ? "0x" + terminal : colour);
    set("size", size);
    set("alignH", alignH);
    set("alignV", alignV);
    set("offsetV", offsetV);
    set("interlettr", interlettr);
    // Comes last, since it reads back the attributes just written.
    formatZone(n);
}

} // namespace pupitre

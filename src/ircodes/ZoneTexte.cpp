/*
 * Draws a caption and its value side by side in a named container, measuring the caption so that
 * the value can start right behind it. Fonts, sizes and colours come from two skin entries, with
 * the application's standard ones where the skin gives none.
 */
#include "ircodes/ZoneTexte.h"

#include "platform/NumberText.h"
#include "platform/display/TextField.h"
#include "shell/Application.h"
#include "shell/SkinEntry.h"
#include "shell/mcBoutonInterface.h"

namespace pupitre {

using namespace display;

namespace {

TextFormat labelStyle(Application& app, const char* entry) {
    pugi::xml_node zone = SkinEntry::of(app.globals.skinXML, entry).child("texte1");
    TextFormat format;
    format.font = zone.attribute("font").as_string(Globals::PoliceStd);
    format.size = NumberText::decimalOr(zone.attribute("size").value(), Globals::TaillePoliceStd);
    // The colour is parsed only when the skin entry has a text node; without one the text is
    // white.
    format.color = zone ? mcBoutonInterface::parseColour(zone.attribute("color").value()) : Globals::Blanc;
    return format;
}

} // namespace

Element* chargeZoneTexte(Application& app, Element& parent, const std::string& name, const std::string& label,
                         const std::string& value, double x, double y, double width) {
    // A line of the same name is removed first, so calling again with a new value replaces the
    // line instead of stacking a second one on it.
    if (Element* old = parent.getChildByName(name)) parent.removeChild(old);
    auto* line = parent.add<Element>(name);
    line->setPosition(x, y);
    // The caller still gets its container, placed but without text fields.
    if (value.empty()) return line;
    TextFormat labelFormat = labelStyle(app, "mcLbl1");
    TextFormat valueFormat = labelStyle(app, "mcLbl2");
    double height = std::max(labelFormat.size, valueFormat.size) * 1.4;
    std::string caption = label.empty() ? "" : label + " ";
    double labelWidth =
        caption.empty() ? 0
                        : app.platform.fonts().measure(caption, labelFormat.font, labelFormat.size, 0, 0).width + 4;
    // A caption wider than the line takes all of it: at width 100 a caption of 120 is held to 100,
    // and the value gets 0.
    labelWidth = std::min(labelWidth, width);
    auto* lbl = line->add<TextField>("Lbl", caption);
    lbl->setFormat(labelFormat);
    lbl->setSize(labelWidth, height);
    auto* shown = line->add<TextField>("Valeur", value);
    shown->setFormat(valueFormat);
    shown->setSize(std::max(0.0, width - labelWidth), height);
    shown->setX(labelWidth);
    return line;
}

} // namespace pupitre

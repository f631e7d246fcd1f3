/*
 * Draws a room's scene buttons and dimmer row and sends their commands when pressed. The base
 * class loads the settings and then the scenes; draw runs afficheScenes, which asks SceneLayout
 * for the places, and then afficheVariateurs, which adds its buttons to the same container at the
 * height left in iPosY, so that order matters. Captions are formatted and fitted later, in
 * buttonLoaded, once a scene button's picture is there. A press must first be accepted by
 * app_.presses, then DomoticsCommands builds its sequence from the kept documents.
 */
#include "domotics/mcFUTRONIX.h"

#include "domotics/DomoticsCommands.h"
#include "domotics/SceneLayout.h"
#include "engine/Emetteur.h"
#include "platform/DocumentFlag.h"
#include "platform/display/TextField.h"
#include "shell/ScreenContext.h"
#include "shell/SkinEntry.h"
#include "shell/SkinnedButton.h"
#include "shell/specificDevice.h"

namespace pupitre {

using namespace display;

namespace {

constexpr const char* SceneSkin = "mcBtnSceneFutronix";
constexpr double CaptionMargin = 6, CaptionGap = 2;

struct DimmerButton {
    const char* var;
    const char* skin;
    const char* caption;
    const char* name;
    ElementRef mcFUTRONIX::*field;
};

// In the left to right order that SceneLayout::dimmerRow lays out; the index here is also the
// index into its input and its result.
const DimmerButton Dimmers[] = {
    {"PLUS", "mcBtnFutronixPlus", "fTxtPlus", "clipVariateurPlus", &mcFUTRONIX::clipVariateurPlus},
    {"MOINS", "mcBtnFutronixMoins", "fTxtMoins", "clipVariateurMoins", &mcFUTRONIX::clipVariateurMoins},
    {"ON", "mcBtnFutronixOn", "fTxtSequenceDom_1", "clipVariateurOn", &mcFUTRONIX::clipVariateurOn},
    {"OFF", "mcBtnFutronixOff", "fTxtSequenceDom_3", "clipVariateurOff", &mcFUTRONIX::clipVariateurOff},
};

// The width the skin description gives a skin name in an entry directly under its root (the
// place a missing dimmer keeps); 0 without one.
double reservedWidth(const XmlDocument& skin, const char* name) {
    if (!skin) return 0;
    pugi::xml_node entry = skin->document_element().find_child_by_attribute("Skin", "ref", name);
    return entry.child("dimension").attribute("largeur").as_double();
}

} // namespace

mcFUTRONIX::mcFUTRONIX(ScreenContext& app) : DomoticsScreen(app, "clipFUTRONIX", "mcFondFutronix") {}

pugi::xml_node mcFUTRONIX::settings() const {
    // pugixml accepts calls on a null node and answers with empty text or null nodes, so callers
    // can search the result without testing whether the document has arrived.
    return lvFUTRONIX_Gen ? lvFUTRONIX_Gen->document_element() : pugi::xml_node();
}

pugi::xml_node mcFUTRONIX::scene(int number) const {
    if (!lvFUTRONIX_Scene) return {};
    return lvFUTRONIX_Scene->document_element().find_child_by_attribute("Scene", "Num", std::to_string(number).c_str());
}

void mcFUTRONIX::getFUTRONIX_gen() {
    loadRoom({"FUTRONIX_Gen.php", "fgetInfo", "fFUTRONIX_Gen_"}, {"FUTRONIX_Scene.php", "fgetAll", "fFUTRONIX_Scenes_"});
}

void mcFUTRONIX::afficheScenes() {
    if (Element* old = clipScene.get()) old->removeFromParent();
    auto* container = add<Element>("clipScene");
    container->setPosition(specificDevice::iPosXScenes, specificDevice::iPosYScenes);
    clipScene = ElementRef(container);
    std::array<SceneLayout::Scene, SceneLayout::Scenes> scenes;
    for (int n = 1; n <= SceneLayout::Scenes; ++n) {
        pugi::xml_node s = scene(n);
        scenes[std::size_t(n - 1)] = {DocumentFlag::isSet(s.child_value("AffScn")),
                                      DocumentFlag::isSet(s.child_value("RgrprScn"))};
    }
    const XmlDocument& skin = app_.terminal.skinXML();
    // Sizes come from the skin description, not from the buttons, because the places are computed
    // before the scene buttons exist.
    SceneLayout::Result layout =
        SceneLayout::layout(scenes, SkinEntry::width(skin, SceneSkin), SkinEntry::height(skin, SceneSkin));
    for (const SceneLayout::Place& place : layout.buttons) {
        pugi::xml_node s = scene(place.number);
        std::vector<std::string> captions;
        // The default caption goes in the second zone, with the first left empty; otherwise the
        // scene's three texts fill zones 1 to 3.
        if (DocumentFlag::isSet(s.child_value("AffTxtDft"))) captions = {"", defaultCaption(place.number)};
        else captions = {s.child_value("Txt1"), s.child_value("Txt2"), s.child_value("Txt3")};
        auto* b = addSkinned(app_, *container,
                             {.name = "Scene_" + std::to_string(place.number),
                              .skin = SceneSkin,
                              .captions = captions,
                              .x = place.x,
                              .y = place.y,
                              .notify = this});
        b->setText("iNumScene", std::to_string(place.number));
        b->on(EventType::Press, [this, b](Event&) { mcBtnScenePress(*b); });
    }
    // Drawn anew (another room, or the same one reloaded): no scene is marked as chosen.
    chosenScene = ElementRef();
    iPosY = layout.dimmerY;
}

void mcFUTRONIX::afficheVariateurs() {
    Element* container = clipScene.get();
    if (!container) return;
    std::array<SceneLayout::Dimmer, 4> row;
    std::array<mcBoutonInterface*, 4> buttons{};
    for (std::size_t i = 0; i < 4; ++i) {
        const DimmerButton& d = Dimmers[i];
        // The button from the last drawing went away with the old container, so the reference is
        // cleared even when this room lacks the dimmer.
        this->*d.field = ElementRef();
        pugi::xml_node command = settings().find_child_by_attribute("Seq", "Var", d.var);
        bool shown = DocumentFlag::isSet(command.child_value("Affchr"));
        row[i] = {shown, 0, reservedWidth(app_.terminal.skinXML(), d.skin)};
        if (!shown) continue;
        auto* b = addSkinned(app_, *container,
                             {.name = d.name,
                              .skin = d.skin,
                              .captions = {app_.texts.getMsg(d.caption)}});
        std::string var = d.var;
        b->on(EventType::Press, [this, b, var](Event&) { commandeVariateur(var, *b); });
        row[i].width = b->getWidth();
        buttons[i] = b;
        this->*d.field = ElementRef(b);
    }
    std::array<std::optional<double>, 4> places = SceneLayout::dimmerRow(row);
    // buttons[i] is set exactly when row[i].shown is true, and dimmerRow gives each shown entry a
    // place, so places[i] holds a value here.
    for (std::size_t i = 0; i < 4; ++i)
        if (buttons[i]) buttons[i]->setPosition(*places[i], iPosY);
}

bool mcFUTRONIX::nothingToShow() const {
    const Element* container = clipScene.get();
    // Dimmers share this container, so a room with dimmers but no scene still counts as having
    // something to show.
    return !container || container->numChildren() == 0;
}

// The catalogue's word for a scene and its number; nothing when the catalogue has no such word.
std::string mcFUTRONIX::defaultCaption(int number) const {
    std::string word = app_.texts.getMsg("fTxtScene");
    return word.empty() ? std::string() : word + " " + std::to_string(number);
}

void mcFUTRONIX::buttonLoaded(mcBoutonInterface& button) {
    // The base class forwards room buttons here as well, and they carry no iNumScene. On scene
    // buttons afficheScenes writes it as a plain number, so stoi can read it.
    if (!button.hasValue("iNumScene")) return;
    pugi::xml_node s = scene(std::stoi(button.text("iNumScene")));
    for (int zone = 1; zone <= 3; ++zone) {
        if (button.getTexte(zone).empty()) continue;
        std::string n = std::to_string(zone);
        button.setFormat(zone, "", "", s.child_value(("Tll" + n).c_str()), s.child_value(("PsH" + n).c_str()), "",
                         s.child_value(("PsV" + n).c_str()), "");
    }
    // After the formats, since fitting compares the font sizes they set. A chosen scene is then
    // lit again, as its press may have come before the picture.
    fitCaptions(button);
    if (&button == chosenScene.get()) button.texteAllOn();
}

// The captions stay inside their card: none closer than a margin to its edges, each below the
// one before it, and a third line never in a smaller size than the second.
void mcFUTRONIX::fitCaptions(mcBoutonInterface& button) {
    const double height = button.getHeight();
    TextField* second = button.zone(2);
    // A third line of size 14 under a second of size 20 becomes 20, and its field is made 26 high
    // (20 × 1.3), before the stacking below measures it.
    if (TextField* third = button.zone(3); third && second && !third->textContent().empty() &&
                                           third->format().size < second->format().size) {
        TextFormat format = third->format();
        format.size = second->format().size;
        third->setFormat(format);
        third->setSize(third->fieldWidth(), format.size * 1.3);
    }
    std::vector<TextField*> lines;
    for (int zone = 1; zone <= 3; ++zone)
        if (TextField* field = button.zone(zone); field && !field->textContent().empty()) lines.push_back(field);
    // Down from the top, each line below the one before it; then up from the bottom, each line
    // above the one after it: a stack that fits the card ends inside it.
    double floor = CaptionMargin;
    // On a 100 high card, 24 high lines at 0, 20 and 80 move to 6, 32 and 80 on the way down; on
    // the way up the last is pulled to 70, so that it ends at 94, and the other two already fit.
    for (TextField* line : lines) {
        line->setY(std::max(line->y(), floor));
        floor = line->y() + line->fieldHeight() + CaptionGap;
    }
    double ceiling = height - CaptionMargin;
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        TextField* line = *it;
        // When the stack is too tall for the card, the top margin wins: lines may overlap near the
        // top but none starts above it.
        line->setY(std::max(CaptionMargin, std::min(line->y(), ceiling - line->fieldHeight())));
        ceiling = line->y() - CaptionGap;
    }
}

void mcFUTRONIX::mcBtnScenePress(mcBoutonInterface& button) {
    std::optional<Press> press = app_.presses.begin(button);
    // A refused press leaves the previous choice marked and sends nothing.
    if (!press) return;
    // The scene chosen last stays marked until another is chosen or the room changes.
    if (auto* previous = dynamic_cast<mcBoutonInterface*>(chosenScene.get()); previous && previous != &button)
        previous->texteAllOff();
    chosenScene = ElementRef(&button);
    button.texteAllOn();
    press->walkDomotics(DomoticsCommands::sceneCommand(settings(), scene(std::stoi(button.text("iNumScene")))));
}

// Unlike a scene press, this leaves chosenScene alone, so the scene's mark survives dimming.
void mcFUTRONIX::commandeVariateur(const std::string& variateur, mcBoutonInterface& button) {
    std::optional<Press> press = app_.presses.begin(button);
    if (!press) return;
    press->walkDomotics(DomoticsCommands::dimmerCommand(settings(), variateur));
}

} // namespace pupitre

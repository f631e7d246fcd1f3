/*
 * Walks the user through the IR database: brand, device type, model, function, code. Choosing a
 * row notes which event is awaited and asks the session's client; the matching event moves to the
 * next state, which fills and shows its list. The state names the list on screen and the step
 * number tells how far the choice has come; they part only when a code is shown, which happens
 * within the function state. The dialog is told after each change of step so that it can adapt.
 */
#include "ircodes/mcEtapesGCIRDB.h"

#include "ircodes/mcGCIRDB.h"
#include "ircodes/mcWaitingAnimation.h"
#include "platform/display/Label.h"
#include "platform/display/ListControl.h"
#include "platform/display/RectElement.h"
#include "platform/display/TextInput.h"
#include "shell/ScreenContext.h"
#include "shell/SkinEntry.h"
#include "shell/mcBoutonInterface.h"

#include <cmath>

namespace pupitre {

using namespace display;

namespace {

constexpr double TipHeight = 26;
constexpr double StepGap = 12;
// The painter's own inset around a text.
constexpr double PainterInset = 2;
constexpr double LineHeight = 28;
constexpr double SearchHeight = 38;
constexpr std::uint32_t DefaultCodeColour = 0xE8ECF1;
constexpr const char* ZoneMarque = "ZoneMarque";
constexpr const char* ZoneAppareil = "ZoneAppareil";
constexpr const char* ZoneModele = "ZoneModele";

} // namespace

mcEtapesGCIRDB::mcEtapesGCIRDB(ScreenContext& app, mcGCIRDB& dialog, double width, double height)
    : Element("mcEtapesGCIRDB"), app_(app), dialog_(dialog) {
    layout(width, height);
}

// Left, under the tip: the search field or the captions, then the code found; right: the list
// of the step.
void mcEtapesGCIRDB::layout(double width, double height) {
    ControlStyle tipStyle;
    tipStyle.textSize = 16;
    tipStyle.text = 0xC8D0DA;
    LblTip = add<Label>("LblTip", "", tipStyle);
    LblTip->setSize(width, TipHeight);

    // At a width of 600 the left column is 228, so the list starts at 240 and is 360 wide. Below
    // about 421 the minimum of 160 applies.
    captionWidth_ = std::max(160.0, width * 0.38);
    double listX = captionWidth_ + StepGap, listWidth = width - listX, top = TipHeight + StepGap;
    TxtSearchBrand = add<TextInput>("TxtSearchBrand");
    TxtSearchBrand->setSize(captionWidth_, SearchHeight);
    TxtSearchBrand->setPosition(0, top);
    TxtSearchBrand->setMaxLength(64);
    TxtSearchBrand->on(EventType::Change, [this](Event&) { searchChanged(); });

    // The four lists share one rectangle, so at most one may be visible at a time; showOnly sees
    // to that.
    ListBrands = makeList("ListBrands", listX, top, listWidth, height - top);
    ListDeviceTypes = makeList("ListDeviceTypes", listX, top, listWidth, height - top);
    ListModels = makeList("ListModels", listX, top, listWidth, height - top);
    ListFunctions = makeList("ListFunctions", listX, top, listWidth, height - top);
    ListBrands->on(EventType::Change, [this](Event&) { brandChosen(); });
    ListDeviceTypes->on(EventType::Change, [this](Event&) { deviceTypeChosen(); });
    ListModels->on(EventType::Change, [this](Event&) { modelChosen(); });
    ListFunctions->on(EventType::Change, [this](Event&) { functionChosen(); });

    // The code found reads at arm's length, in the skin's caption colour.
    ControlStyle codeStyle;
    pugi::xml_node caption = SkinEntry::of(app_.terminal.skinXML(), "mcLbl2").child("texte1");
    std::string colour = caption.attribute("color").value();
    // A missing size reads as 0, so the minimum of 16 also serves as the default.
    codeStyle.textSize = std::max(16.0, caption.attribute("size").as_double());
    codeStyle.text = colour.empty() ? DefaultCodeColour : mcBoutonInterface::parseColour(colour);
    LblCode = add<Label>("LblCode", "", codeStyle);
    LblCode->setMultiline(true);
    // The code starts below the room of three caption lines: 38 + 3 * 28 + 12 = 134. The captions
    // can therefore appear one by one without moving it.
    LblCode->setPosition(0, top + 3 * LineHeight + StepGap);
    codeHeight_ = height - LblCode->y();
    LblCode->setSize(captionWidth_, codeHeight_);
    LblCode->setVisible(false);

    WaitingAnimation = add<mcWaitingAnimation>(app_, width);
    WaitingAnimation->setY(height / 2 - 60);
}

ListControl* mcEtapesGCIRDB::makeList(const char* name, double x, double y, double width, double height) {
    auto* list = add<ListControl>(name, width, height);
    list->setPosition(x, y);
    list->setVisible(false);
    return list;
}

// Needs a client in the session. start() makes one when there is none, so this may be called only
// after that.
IRDB& mcEtapesGCIRDB::client() { return *app_.session.myIRDB(); }

// The client belongs to the session and has a single listener, so each opening that finds a client
// already made must take that place over.
void mcEtapesGCIRDB::listen() {
    client().ecouteur(alive_.wrap([this](const IRDB_Event& event) { onIRDB(event); }));
}

// Holds one awaited event at a time; a new wait replaces the former. It is set before the request
// is made, so that the answer finds it however soon it comes.
void mcEtapesGCIRDB::await(const char* type) { awaited_ = type; }

// Resets the screen to its waiting look, then joins the client wherever it stands: not yet made,
// brands already loaded, last sign-in failed, sign-in under way, or signed in without brands.
void mcEtapesGCIRDB::start() {
    state_.clear();
    etape = 0;
    for (ListControl* list : {ListBrands, ListDeviceTypes, ListModels, ListFunctions}) list->removeAll();
    showOnly(nullptr);
    showCaptions(false, false, false);
    TxtSearchBrand->setVisible(false);
    LblTip->setTextContent("");
    WaitingAnimation->setVisible(true);
    WaitingAnimation->setMessage(app_.texts.getMsg("fTxtConnexionDotDotDot"));
    WaitingAnimation->start();
    // Set before the client is made, because its constructor already signs in.
    await(IRDB_Event::API_KEY_RETURNED);
    if (!app_.session.myIRDB()) {
        // The client signs in as it is made; it stays for the rest of the run.
        app_.session.setMyIRDB(std::make_shared<IRDB>(app_.platform, alive_.wrap([this](const IRDB_Event& e) { onIRDB(e); })));
        stepChanged();
        return;
    }
    listen();
    // The client keeps the brands once they are loaded, so a later opening needs no request.
    // gotoEtat tells the dialog itself.
    if (client().hasBrands()) return gotoEtat(Marque);
    if (client().signInFailed()) {
        // A sign-in that failed earlier in the run is tried again at each opening.
        client().signIn();
    } else if (!client().signingIn()) {
        // The sign-in is already over and its event will not come again, so the wait moves
        // straight on to the brands. While a sign-in is still under way nothing is asked, as its
        // event is awaited already.
        await(IRDB_Event::BRANDS_RETURNED);
        client().getBRANDS();
    }
    stepChanged();
}

void mcEtapesGCIRDB::onIRDB(const IRDB_Event& event) {
    if (event.type == IRDB_Event::ERROR_RETURNED) return requestFailed();
    // This drops the answer to a choice the user has since left: device types that arrive after a
    // return to the brands find no wait and change nothing.
    if (event.type != awaited_) return;
    // Cleared before the branches, because the first of them sets a new wait.
    awaited_.clear();
    if (event.type == IRDB_Event::API_KEY_RETURNED) {
        await(IRDB_Event::BRANDS_RETURNED);
        client().getBRANDS();
    } else if (event.type == IRDB_Event::BRANDS_RETURNED) {
        gotoEtat(Marque);
    } else if (event.type == IRDB_Event::DEVICE_TYPES_RETURNED) {
        gotoEtat(Appareil);
    } else if (event.type == IRDB_Event::MODELS_RETURNED) {
        gotoEtat(Modele);
    } else if (event.type == IRDB_Event::FUNCTIONS_RETURNED) {
        gotoEtat(Action);
    } else if (event.type == IRDB_Event::CODES_RETURNED) {
        codesArrived();
    }
}

// A failed request changes nothing on the screen but lets the same choice be made again; a
// failed sign-in says so where the waiting was shown (it is tried again at the next opening).
void mcEtapesGCIRDB::requestFailed() {
    // With nothing awaited, the error belongs to a request that no longer matters here.
    if (awaited_.empty()) return;
    awaited_.clear();
    // Step 0 means that no list has been reached yet, so the waiting display is still there to
    // carry the message.
    if (etape == 0) {
        WaitingAnimation->stop();
        WaitingAnimation->setMessage(app_.texts.getMsg("MsgErrIRDB"));
        return;
    }
    for (ListControl* list : {ListBrands, ListDeviceTypes, ListModels, ListFunctions}) list->setSelectedIndex(std::nullopt);
}

// Enters a state from either direction. The lists of deeper states are forgotten and the state's
// own list is kept if there is one, so going back shows the same rows, while going forward after a
// new choice takes the client's latest answer.
void mcEtapesGCIRDB::gotoEtat(const std::string& state) {
    // Whatever the previous state waited for is no longer wanted.
    awaited_.clear();
    state_ = state;
    WaitingAnimation->stop();
    WaitingAnimation->setVisible(false);
    // A code on display belongs to the state being left.
    LblCode->setVisible(false);
    if (state == Marque) {
        etape = IRDB::BRANDS_STEP;
        LblTip->setTextContent(app_.texts.getMsg("fLblKeyInBrand"));
        showCaptions(false, false, false);
        TxtSearchBrand->setVisible(true);
        app_.stage.setFocus(TxtSearchBrand);
        myDeviceTypes.reset();
        myModels.reset();
        myFunctions.reset();
        // This state does not fill its list: searchChanged does so as the user types, and the rows
        // last found remain on a return from a later step.
        showOnly(ListBrands);
        ListBrands->setSelectedIndex(std::nullopt);
    } else if (state == Appareil) {
        etape = IRDB::DEVICE_TYPES_STEP;
        LblTip->setTextContent(app_.texts.getMsg("fLblKeyInDeviceType"));
        TxtSearchBrand->setVisible(false);
        showCaptions(true, false, false);
        // Coming back from the models finds the copy still here and reuses it; coming from the
        // brands finds it reset and takes the new answer. The models and functions below follow
        // the same rule.
        if (!myDeviceTypes) myDeviceTypes = client().DeviceTypes();
        myModels.reset();
        myFunctions.reset();
        fill(ListDeviceTypes, *myDeviceTypes);
        showOnly(ListDeviceTypes);
    } else if (state == Modele) {
        etape = IRDB::MODELS_STEP;
        LblTip->setTextContent(app_.texts.getMsg("fLblKeyInModel"));
        TxtSearchBrand->setVisible(false);
        showCaptions(true, true, false);
        if (!myModels) myModels = client().Models();
        myFunctions.reset();
        fill(ListModels, *myModels);
        showOnly(ListModels);
    } else if (state == Action) {
        etape = IRDB::FUNCTIONS_STEP;
        LblTip->setTextContent(app_.texts.getMsg("fLblKeyInAction"));
        TxtSearchBrand->setVisible(false);
        showCaptions(true, true, true);
        if (!myFunctions) myFunctions = client().Functions();
        fill(ListFunctions, *myFunctions);
        showOnly(ListFunctions);
    }
    // Told last, when the state, the step and the lists agree with each other.
    stepChanged();
}

// Filters the brands the client already holds, so typing causes no request.
void mcEtapesGCIRDB::searchChanged() {
    if (state_ != Marque) return;
    std::vector<IRDBItem> found = client().searchBrandsBeginningWith(TxtSearchBrand->textContent());
    fill(ListBrands, found);
}

void mcEtapesGCIRDB::brandChosen() {
    const ListItem* item = ListBrands->selectedItem();
    // A change can leave no row selected, so the item is tested before use.
    if (!item || state_ != Marque) return;
    // Brands, device types and functions go into the request path by name, so the label is kept
    // rather than the row's data.
    selectedBrand = item->label;
    await(IRDB_Event::DEVICE_TYPES_RETURNED);
    client().getDEVICE_TYPES(selectedBrand);
}

void mcEtapesGCIRDB::deviceTypeChosen() {
    const ListItem* item = ListDeviceTypes->selectedItem();
    if (!item || state_ != Appareil) return;
    selectedDeviceType = item->label;
    await(IRDB_Event::MODELS_RETURNED);
    client().getMODELS(selectedBrand, selectedDeviceType);
}

void mcEtapesGCIRDB::modelChosen() {
    const ListItem* item = ListModels->selectedItem();
    if (!item || state_ != Modele) return;
    // Models differ: the functions are asked for by the model's ID, which fill() put into the
    // row's data. The label is kept apart for the caption.
    selectedModel = item->data;
    selectedModelCaption = item->label;
    await(IRDB_Event::FUNCTIONS_RETURNED);
    client().getFUNCTIONS(selectedModel);
}

void mcEtapesGCIRDB::functionChosen() {
    const ListItem* item = ListFunctions->selectedItem();
    if (!item || state_ != Action) return;
    selectedFunction = item->label;
    // Until this function's codes arrive, the previous function's code can be neither tested
    // nor copied.
    if (etape == IRDB::CODES_STEP) {
        etape = IRDB::FUNCTIONS_STEP;
        LblCode->setVisible(false);
        stepChanged();
    }
    // Choosing another function before the codes arrive repeats this, and the client then drops
    // the answer to the earlier choice.
    await(IRDB_Event::CODES_RETURNED);
    client().getCODES(selectedModel, selectedFunction);
}

// Only the step moves on; the state stays at the functions, so their list remains in use and
// another function can be picked straight away.
void mcEtapesGCIRDB::codesArrived() {
    etape = IRDB::CODES_STEP;
    LblCode->setTextContent(codePreview(selectedFunction + "\n" + getSelectedIRCode()));
    LblCode->setVisible(true);
    stepChanged();
}

// The preview shows whole lines only: a code longer than its room ends with "…" on the last
// whole line rather than in a line cut at its foot (Test and Copy take the whole code).
std::string mcEtapesGCIRDB::codePreview(const std::string& text) const {
    const Fonts& fonts = app_.platform.fonts();
    const TextFormat& f = LblCode->format();
    const double wrap = LblCode->fieldWidth() - 2 * PainterInset;
    // The height of a single letter stands for the height of one line.
    const double line = fonts.measure("A", f.font, f.size, f.letterSpacing, wrap).height;
    // Without a usable line height the room cannot be counted in lines, and the division below
    // would fail.
    if (line <= 0) return text;
    // Rounds the room down to whole lines: a height of 200 leaves 196, and lines of 18 fit ten
    // times, giving 180. The extra half unit absorbs rounding in the measured heights.
    const double room = std::floor((codeHeight_ - 2 * PainterInset) / line) * line + 0.5;
    auto fits = [&](const std::string& t) { return fonts.measure(t, f.font, f.size, f.letterSpacing, wrap).height <= room; };
    if (fits(text)) return text;
    // The longest start, cut at a character, that fits with its ellipsis.
    std::size_t low = 0, high = text.size();
    // Binary search in which low is a length known to fit, or 0. The middle is rounded up so that
    // the range always shrinks: with low 4 and high 5 it is 5, where rounding down would give 4
    // again and never end.
    while (low < high) {
        std::size_t mid = (low + high + 1) / 2;
        while (mid < text.size() && (static_cast<unsigned char>(text[mid]) & 0xC0) == 0x80) ++mid;
        // Stepping forward over UTF-8 continuation bytes can pass high. As high may itself lie
        // inside a character, the loop after the search moves low back to a character's start.
        if (mid > high) mid = high;
        if (fits(text.substr(0, mid) + "\u2026")) low = mid;
        else high = mid - 1;
    }
    while (low > 0 && low < text.size() && (static_cast<unsigned char>(text[low]) & 0xC0) == 0x80) --low;
    // A number is never cut: the preview ends after the last comma that fits.
    if (std::size_t comma = text.rfind(',', low ? low - 1 : 0); comma != std::string::npos && comma + 12 >= low)
        low = comma + 1;
    // With low at 100, a comma at 90 moves the cut to 91, while one at 80 is too far back and the
    // cut stays at 100.
    return text.substr(0, low) + "\u2026";
}

// Gives the first of the four code fields, "Code1", uncut, or "" without a client. The client
// keeps its last codes while new ones are on their way, so the step, not this text, tells whether
// a code belongs to the current choice.
std::string mcEtapesGCIRDB::getSelectedIRCode() const {
    return app_.session.myIRDB() ? app_.session.myIRDB()->listOfCodes()[0] : "";
}

// A null argument matches none of the lists and so hides them all.
void mcEtapesGCIRDB::showOnly(ListControl* shown) {
    for (ListControl* list : {ListBrands, ListDeviceTypes, ListModels, ListFunctions}) list->setVisible(list == shown);
}

// Each caption is a line of its own, cut at the edge of the list: the editor draws the label
// and value inside it.
void mcEtapesGCIRDB::showCaptions(bool brand, bool deviceType, bool model) {
    double top = TipHeight + StepGap;
    auto line = [&](const char* name, bool shown, const char* key, const std::string& value, int row) {
        // The lines are rebuilt at each call because the chosen names have changed since the last
        // one.
        if (Element* old = getChildByName(name)) removeChild(old);
        auto* zone = add<RectElement>(name, Rect{0, 0, captionWidth_, LineHeight}, std::nullopt);
        zone->setClipChildren(true);
        zone->setPointerTransparent(true);
        // Rows are 28 apart from 38 down, so the second caption lies at 66 and keeps its place
        // whichever lines are shown.
        zone->setPosition(0, top + row * LineHeight);
        zone->setVisible(shown);
        if (IRCodeEditor* editor = dialog_.Parent())
            editor->chargeZoneTexte(*zone, app_.texts.getMsg(key) + " :", value, 0, 0, captionWidth_);
    };
    line(ZoneMarque, brand, "fLblMarque", selectedBrand, 0);
    line(ZoneAppareil, deviceType, "fLblAppareil", selectedDeviceType, 1);
    line(ZoneModele, model, "fLblModele", selectedModelCaption, 2);
}

void mcEtapesGCIRDB::fill(ListControl* list, const std::vector<IRDBItem>& items) {
    std::vector<ListItem> rows;
    rows.reserve(items.size());
    // A row shows the label and carries the ID as its data, which modelChosen reads back.
    for (const IRDBItem& item : items) rows.push_back({item.label, item.ID});
    list->setItems(std::move(rows));
}

// Has the dialog work out again what can be used, so callers must set the step first.
void mcEtapesGCIRDB::stepChanged() { dialog_.gestionActivation(); }

} // namespace pupitre

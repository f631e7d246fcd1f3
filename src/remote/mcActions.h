#pragma once

#include "platform/Alive.h"
#include "platform/Timer.h"
#include "platform/display/Element.h"
#include "shell/Globals.h"
#include "shell/Press.h"

#include <map>
#include <optional>
#include <string>

namespace pupitre {

struct ScreenContext;
class RemotePageOwner;
class mcAction;

// One remote page drawn as action elements, and what a press, a hold and a release on them do:
// the command record handed to the engine, the repeat while held, the click sound, the "QOR:"
// commands that act on the application itself, and swipes handed to the owning view.
//
// One press is served at a time across every layer: presses go through the panel's press port,
// and the layer whose element was pressed holds the press. A release on any reacting element completes the pressed
// element, wherever the finger was lifted; a lift that no action takes, a swipe and a redraw of
// the page cancel it without sending. A repeat never outlives the finger: it stops at the
// release and, should no release reach an element, at its next tick.
class mcActions : public display::Element {
public:
    mcActions(ScreenContext& app, RemotePageOwner& owner);
    ~mcActions() override;

    // Builds the elements of the owner's current page (again, when the layer redraws in place).
    void afficheActions(RemotePageOwner& owner);

    void mcActionPress(mcAction& element);
    void mcActionRelease();
    // Dispatches the element's command record by its behaviour.
    void envoiCommande(mcAction& element);
    void repeterCommande(mcAction& element);
    void appliquerVibration(const mcAction& element);
    // Ends a pending press without sending: repeat stopped, press effect ended.
    void stopAction();
    void onSwipe(display::Event& gesture);

    // The grid the elements are placed on (set by the view before the build).
    XmlDocument MatriceCourante;
    // Edit mode of the view: the page is only shown (empty slots framed), its elements take no
    // press, so that nothing is sent while the remote is being laid out.
    bool editMode = false;
    // The `Action` elements of the page shown, under one `Actions` element.
    XmlDocument ListActionsPage;
    // The equipment record of the pressed element.
    pugi::xml_node EmetteurTelco;
    // Each element also by its action key.
    mcAction* element(long Kctn) const;
    std::size_t elementCount() const { return elements_.size(); }

    // The Android intent URI that launches the component ("package/.Activity").
    static std::string intentUri(const std::string& component);
    // Android's component notation: package, "/", activity (letters, digits, ".", "_", "$").
    static bool isComponentName(const std::string& component);
    // A "QOR:" command that acts on the application itself (page, activity list, another
    // application) rather than being sent by the engine.
    static bool isApplicationCommand(pugi::xml_node record);
    // The shortest repeat period while a button is held.
    static constexpr int RepeatFloorMs = 100;
    // The page number of a "QOR:PAGE-n" command (n from 1); nothing when it names none.
    static std::optional<int> pageOfCommand(const std::string& code);

private:
    mcAction* pressedElement() const;
    static mcActions* layerOf(mcAction& element);
    pugi::xml_node equipmentOf(const std::string& KMateriel) const;
    void placeElement(mcAction& element) const;
    void startSequence(mcAction& element, pugi::xml_node record);
    void endPress(mcAction& pressed);
    void startRepeat(mcAction& element, int ms, bool periodic);
    // Send anyway: a finger held on an action whose command the state memory would skip.
    void watchLongPress(mcAction& element);
    void longPressReached(mcAction& element);
    void endLongPress();
    void watchRelease();
    void stopWatchingRelease();

    ScreenContext& app_;
    Press press_;
    RemotePageOwner* maTelco;
    std::map<long, mcAction*> elements_;
    XmlDocument equipment_; // keeps EmetteurTelco alive
    display::ElementRef stage_;
    ListenerId stageRelease_ = 0;
    Timer longPress_;
    bool longPressed_ = false;
    display::ElementRef glow_;
    Alive alive_;
};

} // namespace pupitre

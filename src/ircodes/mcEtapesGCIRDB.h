#pragma once

#include "ircodes/IRDB.h"
#include "platform/Alive.h"
#include "platform/display/Element.h"

#include <optional>
#include <string>
#include <vector>

namespace pupitre {

struct ScreenContext;
class mcGCIRDB;
class mcWaitingAnimation;
namespace display {
class Label;
class ListControl;
class TextInput;
} // namespace display

// The steps of the IR database browser: brand (found by the first letters of its name), device
// type, model and function, each chosen from a list filled by the client `myIRDB` of the
// session, which the panel creates on the first opening of the run (it signs in) and keeps.
//
// States: the initial one (signing in, step 0), "Marque" (1), "Appareil" (2), "Modele" (3) and
// "Action" (4, then 5 once the chosen function's codes have arrived). The device types, models
// and functions are read from the client when their step is first shown and kept while the user
// goes back and forth, until an earlier step is shown again. An answer is taken only while the
// panel still waits for it: one that arrives after the user went back is dropped.
class mcEtapesGCIRDB : public display::Element {
public:
    static constexpr const char* Marque = "Marque";
    static constexpr const char* Appareil = "Appareil";
    static constexpr const char* Modele = "Modele";
    static constexpr const char* Action = "Action";

    mcEtapesGCIRDB(ScreenContext& app, mcGCIRDB& dialog, double width, double height);

    // The initial state: signs in on the first opening of the run (or again after a failed
    // sign-in), otherwise goes straight to the brands.
    void start();
    // Moves to a named state (the dialog's back buttons name them).
    void gotoEtat(const std::string& state);
    const std::string& state() const { return state_; }

    // `Code1` of the last codes answer.
    std::string getSelectedIRCode() const;

    int etape = 0;
    std::string selectedBrand, selectedDeviceType, selectedModel, selectedModelCaption, selectedFunction;
    std::optional<std::vector<IRDBItem>> myDeviceTypes, myModels, myFunctions;

    display::Label* LblTip = nullptr;
    display::TextInput* TxtSearchBrand = nullptr;
    display::ListControl* ListBrands = nullptr;
    display::ListControl* ListDeviceTypes = nullptr;
    display::ListControl* ListModels = nullptr;
    display::ListControl* ListFunctions = nullptr;
    mcWaitingAnimation* WaitingAnimation = nullptr;
    display::Label* LblCode = nullptr;

private:
    void layout(double width, double height);
    display::ListControl* makeList(const char* name, double x, double y, double width, double height);
    void onIRDB(const IRDB_Event& event);
    void listen();
    // Asks the client; the answer is taken only when it is of this type and still awaited.
    void await(const char* type);
    void searchChanged();
    void brandChosen();
    void deviceTypeChosen();
    void modelChosen();
    void functionChosen();
    void codesArrived();
    void requestFailed();
    void showOnly(display::ListControl* list);
    void showCaptions(bool brand, bool deviceType, bool model);
    void fill(display::ListControl* list, const std::vector<IRDBItem>& items);
    void stepChanged();
    IRDB& client();

    std::string codePreview(const std::string& text) const;

    ScreenContext& app_;
    double codeHeight_ = 0;
    mcGCIRDB& dialog_;
    std::string state_;
    std::string awaited_;
    double captionWidth_ = 0;
    Alive alive_;
};

} // namespace pupitre

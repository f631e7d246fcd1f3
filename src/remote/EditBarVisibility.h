#pragma once

#include "engine/DriverCodes.h"

#include <string>

namespace pupitre {

// Which buttons of a per-equipment remote's edit bar show, and whether its page navigator does.
struct EditBarVisibility {
    struct State {
        bool online = true;          // the edit bar exists online only
        bool documentLoaded = false; // the remote-page document has arrived
        bool editMode = false;
        bool editorPanelOpen = false; // the placement editor has its configurator or learning panel open
        bool onLastPage = false;
        bool pageHasAction = false;
        bool elementSelected = false;   // an element of the page is selected (the pressed element)
        bool selectedHoldsAction = false; // … and it holds an action (key not 0)
        bool selectedLearnable = false;   // … and its code can be learnt
        std::string driverCode;           // PltPr of the selected element's equipment
        int maxPage = 0;
        bool hideDots = false;
    };

    bool configurer = false, supprimer = false, pagePlus = false, apprentissage = false, navigator = false;

    static EditBarVisibility of(const State& s) {
        EditBarVisibility v;
        bool editing = s.online && s.editMode;
        if (s.online) {
            v.configurer = s.documentLoaded;
            v.supprimer = editing && s.selectedHoldsAction;
            v.pagePlus = editing && !s.editorPanelOpen && s.onLastPage && s.pageHasAction && !s.elementSelected;
            // USB-UIRT ("0") and IRTrans ("6") codes are not learnt with the Global Caché learner.
            v.apprentissage = editing && s.elementSelected && v.supprimer && s.selectedLearnable &&
                              s.driverCode != DriverCodes::PiloteParUSBUIRT && s.driverCode != DriverCodes::PiloteParIRTrans;
        }
        v.navigator = s.maxPage > 0 && !v.apprentissage && (s.editMode || !s.hideDots);
        return v;
    }
};

} // namespace pupitre

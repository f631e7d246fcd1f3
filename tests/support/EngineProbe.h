#pragma once

#include "engine/Emetteur.h"

#include <cstddef>
#include <string>

namespace pupitre {

// What the engine's tests and benchmarks watch inside it: its connections, the state of its walk
// and its device lists. Screens ask the engine's public questions only.
struct EngineProbe {
    static Socket4GC& gcIr(Emetteur& e) { return e.monSocketGCIR; }
    static Socket4GC& gcSerial(Emetteur& e) { return e.monSocketGCRS232; }
    static telnetSocket& ethernet(Emetteur& e) { return e.monSocketEthernet; }
    static telnetSocket& usbUirt(Emetteur& e) { return e.monSocketUSBUIRT; }
    static ownSocket& own(Emetteur& e) { return e.monSocketOWN; }

    // A walk or single command under way, from its start to its end (EffetUp).
    static bool walkUnderWay(const Emetteur& e) { return e.walkUnderWay(); }
    // A step, a pause or the next sequence of a walk is still to come.
    static bool walkRunning(const Emetteur& e) { return e.walkRunning(); }
    static bool stepUnderWay(const Emetteur& e) { return e.stepUnderWay(); }
    static bool pausePending(const Emetteur& e) { return e.pausePending(); }
    static std::size_t backgroundWork(const Emetteur& e) { return e.backgroundWork(); }
    static bool infraredWaiting(const Emetteur& e) { return e.infraredWaiting(); }

    static const XmlDocument& deviceList(const Emetteur& e, Emetteur::DeviceList list) {
        switch (list) {
        case Emetteur::DeviceList::IrTrans: return e.ListeIRTrans;
        case Emetteur::DeviceList::GlobalCache: return e.ListeGlobalC;
        default: return e.ListeHUE;
        }
    }
    static void getGlobalC(Emetteur& e, const std::string& key) { e.getGlobalC(key); }
};

} // namespace pupitre

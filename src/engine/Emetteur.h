#pragma once

#include "engine/DriverCodes.h"
#include "engine/EngineContext.h"
#include "engine/EngineFailure.h"
#include "engine/ModuleTypes.h"
#include "engine/ProfileAddresses.h"
#include "engine/Sequence.h"
#include "engine/SequenceOrder.h"
#include "engine/StepEnd.h"
#include "engine/TraceWriter.h"
#include "engine/connections/BusyIrRetries.h"
#include "engine/connections/OneLineConnection.h"
#include "engine/connections/Socket4GC.h"
#include "engine/connections/ownSocket.h"
#include "engine/connections/telnetSocket.h"
#include "platform/Alive.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "platform/XmlDocument.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pupitre {

class Driver;

#ifndef PUPITRE_TRACE
#define PUPITRE_TRACE 0
#endif
#ifndef PUPITRE_TRACE_FILE
#define PUPITRE_TRACE_FILE 0
#endif
#ifndef PUPITRE_REQUEST_TIMEOUT_MS
#define PUPITRE_REQUEST_TIMEOUT_MS 2000
#endif

// The command engine (`emetteur`): turns command records into traffic for the devices of the
// home. One instance lives in the application object for the whole run.
//
// A press, as the panel's press port runs it (screens never call EffetDown themselves):
//   EffetDown();                               // busy, element dimmed (refused while busy)
//   // then a walk of one or two sequences, which ends the press itself (EffetUp):
//   traiteSequence(Sequence(action.child("Sequences")), Sequence(), "0");
//   // or a home-automation sequence alone, which ends the press too:
//   initSequenceDOM(Sequence(grpCmd));
//   // or a single command record, whose press the port's handle ends (EffetUp on release):
//   AV_Commande(Sequence(record));
//   envoiCommande();                           // the same command again (repeat while held)
//
// The engine creates its five TCP connections at construction, in this order:
// monSocketGCIR, monSocketGCRS232, monSocketEthernet, monSocketUSBUIRT, monSocketOWN. They and
// the device lists are the engine's own: only its drivers reach them.
class Emetteur : public DriverCodes {
public:
    // TCP port of a Global Caché unit's command port.
    static constexpr std::uint16_t GlobalCacheIRPort = 4998;
    // Sub-type of a GC-100 unit.
    static constexpr const char* GcSsType_GC100 = "2";
    // A "sendir" prefix with a one-digit module and connector, or one CR or LF (ECMAScript
    // syntax); callers remove its first match, ignoring case, from a code.
    static constexpr const char* regexGCsendir = "sendir,[0-9]:[0-9],|[\\r\\n]";

    Emetteur(Platform& platform, EngineContext context);
    ~Emetteur();
    Emetteur(const Emetteur&) = delete;
    Emetteur& operator=(const Emetteur&) = delete;

    // A press is being served; callers start nothing while it is true. Only the engine sets it:
    // EffetDown, EffetUp and a page layout.
    bool bActionEnCours() const { return bActionEnCours_; }

    // The device lists (root element not read; `IRT` children), filled at start-up.
    enum class DeviceList { IrTrans, GlobalCache, Hue };
    void setDeviceList(DeviceList list, XmlDocument document);


    // Addresses from the profile.
    std::string ZIBASEIP, USBUIRT_IP, EvntGhstIP;
    int USBUIRT_Port = 0;
    int EvntGhstPort = 0;
    // What reading a profile gives the engine: the addresses above and the OpenWebNet
    // connection's host and port (its end-of-line becomes "").
    void applyProfileAddresses(const ProfileAddresses& addresses);

    // How long a device may stay silent before what the engine waits for from it fails: the
    // idle timeout of every request, the time a one-line connection may take to deliver. The
    // build setting PUPITRE_REQUEST_TIMEOUT_MS.
    int requestTimeoutMs = PUPITRE_REQUEST_TIMEOUT_MS;

    // Diagnostic trace switches; the build settings PUPITRE_TRACE / PUPITRE_TRACE_FILE.
    bool bTrace = PUPITRE_TRACE;
    bool bTraceFile = PUPITRE_TRACE_FILE;

    // Starting work. A walk ends the press itself (EffetUp) after the last pause.
    // The walk of a press: the audio-video and the home-automation sequence in the order of
    // appuiDomPrems ("0": audio-video first; "1": home-automation first; any other value walks
    // nothing and ends the press).
    void traiteSequence(Sequence av, Sequence dom, const std::string& appuiDomPrems);
    // The walk of a home-automation sequence alone.
    void initSequenceDOM(Sequence dom);
    // Sends one command record outside any walk; the caller ends the press.
    void AV_Commande(Sequence record);
    // Sends the current command record again, after the state memory (repeat while held).
    void envoiCommande();
    // Press feedback: busy and the pressed element dimmed; the press ended and the element
    // restored.
    void EffetDown();
    void EffetUp();
    // A remote page was laid out: the engine is ready for a press again.
    void pageLaidOut();
    // Tells `then`, on a later loop turn, that the engine has become idle: no walk under way and
    // no press served (the end of a walk or of a press: EffetUp, or a page layout that frees the
    // engine). On the next turn when it is idle already. A walk that a press replaces ends with
    // that press. Lets a caller hand the engine a sequence that must not cut short what it is
    // doing; waiting costs nothing, and a listener that finds the engine taken again by the time
    // it runs simply asks again.
    void whenIdle(std::function<void()> then);
    // Neither a walk nor a press holds the engine.
    bool available() const { return !walking_ && !bActionEnCours_; }
    static std::string getLibellePilotePar(const std::string& code);
    void writeTrace(const std::string& text);

    // Global Caché IR learning: learned codes reach the listener as telnetEvents.
    void demarreApprentissageGC(const std::string& KMdlIR, telnetListener listener);
    void arreteApprentissage();
    // Learned codes no longer reach the listener given to demarreApprentissageGC.
    void dropLearningListener();
    bool estGcSsType_GC100() const;


    // IRTrans remote name of the current step (set when the driver is prepared).
    std::string remote;

    // What the drivers use.
    Platform& platform() { return platform_; }
    TraceWriter& traceWriter() { return trace_; }
    // "1" while an audio-video sequence or single command is sent, "2" for a home-automation one.
    const std::string& strTypeModule() const { return strTypeModule_; }
    // The current device record; every field reads as "" when no unit matched.
    pugi::xml_node PropEmetteur() const { return propEmetteur_.first_child(); }
    // Wraps a callback so that it does nothing once the engine is gone.
    template <class F>
    auto guarded(F fn) const {
        return alive_.wrap(std::move(fn));
    }
    // Work that runs beside the walk and that no step waits for: relay pulse ends, requests
    // whose answer is ignored.
    void runLater(int ms, std::function<void()> fn);
    void sendUnawaited(HttpRequest request);
    // Every request to a device goes out here, with the idle timeout requestTimeoutMs, sent at
    // most once; done does nothing once the engine is gone.
    void sendRequest(HttpRequest request, Http::Callback done);
    // Writes one line to the command port of the Global Caché unit at host, whatever steps for
    // other units do meanwhile, leaving the shared infrared connection (and its learning) as it
    // is: on that connection when it is open to the unit with nothing waiting, otherwise on a
    // connection of its own.
    void writeToUnit(const std::string& host, const std::string& line);
    // An infrared line given to the infrared connection: sent again if the unit answers busyIR.
    void infraredSent(const std::string& host, const std::string& line) { busyIr_.sent(host, line); }

    // Told of every failure of what the engine sent: a step's request refused, answered with
    // an error status or silent past the timeout, and the same for requests no step waits for.
    std::function<void(const std::string& description)> onFailure;
    // The same failures with their kind, the equipment of the command and its press, for the
    // panel's notices. Told after onFailure.
    std::function<void(const EngineFailure& failure)> onFailed;
    // Tells the panel that a key failed on the panel's side (an application it cannot open):
    // reported as the current press's failure.
    void tellPanelFailure(FailureKind kind, const std::string& KMtrl, const std::string& description);
    // Presses counted at each EffetDown: the serial of the press under way or last served.
    std::uint64_t pressSerial() const { return pressSerial_; }

    // Send anyway: the commands of the current press go out even where the state memory would
    // skip them, and the memory records their new state. Ends with the next EffetDown.
    void sendAnyway() { sendAnyway_ = true; }
    bool sendingAnyway() const { return sendAnyway_; }
    // Whether the state memory would skip this record now (nothing is recorded).
    bool stateMemoryWouldSkip(pugi::xml_node record) const;
    // Forgets the remembered states of the current room's equipment, or of every room: the
    // next press sends whatever it asks. Returns how many states were forgotten.
    std::size_t clearStateMemory(bool allRooms);
    // Told when a state reset command ran (true: every room).
    std::function<void(bool allRooms)> onStateMemoryCleared;
    // The lateness of a pause timer that the next pause absorbs, at most.
    static constexpr int DriftAbsorbedMs = 5;

    // Observation (tools and tests).
    int iCptCommande() const { return iCptCommande_; }
    pugi::xml_node maSequenceDetail() const { return detail_; }
    // Nothing left to do: no step or pause, no background work, no command waiting on a
    // connection, no refused infrared code waiting to be sent again.
    bool idle() const;
    // What keeps the engine from being idle, said in words (empty when it is idle).
    std::string pendingWork() const;

private:
    // The drivers speak through the engine's connections and look their units up in its lists;
    // the probe lets the engine's tests watch them.
    friend class EthernetDriver;
    friend class GlobalCacheIRDriver;
    friend class GlobalCacheSerialDriver;
    friend class GlobalCacheUnit;
    friend class HueDriver;
    friend class IRTransDriver;
    friend class OpenWebNetDriver;
    friend class RelayDriver;
    friend class UsbUirtDriver;
    friend struct EngineProbe;

    Socket4GC monSocketGCIR;
    Socket4GC monSocketGCRS232;
    telnetSocket monSocketEthernet;
    telnetSocket monSocketUSBUIRT;
    ownSocket monSocketOWN;

    // Device lists (root element not read; `IRT` children), filled at start-up.
    XmlDocument ListeIRTrans, ListeGlobalC, ListeHUE;
    void getIRTrans(const std::string& key) { lookUp(ListeIRTrans, key); }
    void getGlobalC(const std::string& key) { lookUp(ListeGlobalC, key); }
    void getHUE(const std::string& key) { lookUp(ListeHUE, key); }
    // A walk under way: from its start (or a single command's) to its end (EffetUp).
    bool walkUnderWay() const { return walking_; }
    // Observation.
    bool pausePending() const { return iPause_.active(); }
    // A walk is under way: a step, a pause or the next sequence is still to come.
    bool walkRunning() const { return iCptCommande_ != -1; }
    // A step is under way (sent, not ended yet).
    bool stepUnderWay() const { return stepOpen_; }
    std::size_t backgroundWork() const { return backgroundWork_; }
    // A code refused with busyIR waits to be sent again.
    bool infraredWaiting() const { return busyIr_.waiting(); }

    // Walks the sequences held in maSequenceAV / maSequenceDOM in the order of AppuiDomPrems.
    void traiteSequence();
    // Starts walking one sequence; the flag tells it is the last sequence of the press.
    void initSequenceAV(bool bSeuleSeqAV);
    void initSequenceDOM(bool bSeuleSeqDOM);
    // Ends the current step: in a walk, the pause follows (after a skip: a pause of 0 ms).
    void finEnvoiCommande(bool sent);
    void beginWalk();
    void prepareEnvoiCommande();
    void oneStep();
    void configureEmetteur();
    bool stateMemorySkips(pugi::xml_node record);
    pugi::xml_node findLnEtt(const std::string& KMtrl, const std::string& id) const;
    StepEnd openStep();
    void tellFailure(FailureKind kind, const std::string& description);
    pugi::xml_node stateLine(pugi::xml_node record, std::string& key) const;
    // Hands the engine's idleness to whoever waits for it, once it is available.
    void tellIdle();
    Driver* driverFor(const std::string& code) const;
    void lookUp(const XmlDocument& list, const std::string& key);
    void startSequence(const Sequence& sequence, const char* typeModule, bool last);

    Platform& platform_;
    EngineContext context_;
    TraceWriter trace_;

    Sequence maSequenceAV;
    Sequence maSequenceDOM;
    std::string AppuiDomPrems = SequenceOrder::AudioVideoFirst;
    bool bActionEnCours_ = false;

    Sequence maSequence_;
    Sequence detailOwner_;
    pugi::xml_node detail_;
    std::size_t iNbCommande_ = 0;
    int iCptCommande_ = -1;
    bool bFinSequence_ = false;
    std::string strTypeModule_ = ModuleTypes::AudioVideo;
    Timer iPause_;
    std::int64_t pauseDue_ = 0;     // when the pending pause should expire (loop ms)
    std::int64_t lastPauseDue_ = 0; // when the pause that just expired was due
    bool inPauseTurn_ = false;      // the loop is running the expiry of a pause
    pugi::xml_document propEmetteur_;

    std::uint64_t stepToken_ = 0;
    std::uint64_t pressSerial_ = 0;
    bool sendAnyway_ = false;
    bool stepOpen_ = false;
    bool walking_ = false; // from the start of a walk or single command to its EffetUp
    std::vector<std::function<void()>> idleWaiters_;
    std::size_t backgroundWork_ = 0;
    std::list<Timer> laterTimers_;
    std::list<std::unique_ptr<OneLineConnection>> ownLines_;
    BusyIrRetries busyIr_;
    std::map<std::string, std::shared_ptr<Driver>> drivers_;
    Alive alive_;
};

} // namespace pupitre

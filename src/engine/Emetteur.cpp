/*
 * Runs a press's command records one after another and hands each to the driver its PltPr field
 * names. A walk loops through prepareEnvoiCommande, oneStep and envoiCommande; the StepEnd given
 * to the driver leads to finEnvoiCommande, whose pause timer calls prepareEnvoiCommande again
 * until EffetUp ends the press. stepToken_ and stepOpen_ make answers to a superseded step
 * harmless, and iCptCommande_ is -1 whenever no walk is in progress. Before a command goes out,
 * the state memory in the equipment document may skip it. EffetDown must come before the walk,
 * because it cancels whatever was still running.
 */
#include "engine/Emetteur.h"

#include "engine/ActionKinds.h"
#include "engine/CommandRecord.h"
#include "engine/CoupledPresses.h"
#include "engine/PressFeedback.h"
#include "engine/PressedCommand.h"
#include "engine/connections/CommandFraming.h"
#include "engine/drivers/Driver.h"
#include "engine/drivers/DriverTable.h"
#include "engine/drivers/SpecialCommands.h"
#include "platform/DocumentFlag.h"

#include <algorithm>

namespace pupitre {

using F = CommandRecord;

// Members initialise in the order the class declares them. The sockets come before platform_, so
// they must use the parameter; trace_ comes after context_, so it reads traceSink from the member
// that has already received the moved context.
Emetteur::Emetteur(Platform& platform, EngineContext context)
    : monSocketGCIR(platform.createTcpConnection(), "", GlobalCacheIRPort, CommandFraming::CarriageReturnLineFeed,
                    false),
      monSocketGCRS232(platform.createTcpConnection()),
      monSocketEthernet(platform.createTcpConnection()),
      monSocketUSBUIRT(platform.createTcpConnection()),
      monSocketOWN(platform.createTcpConnection(), platform.loop()),
      platform_(platform),
      context_(std::move(context)),
      trace_(platform.loop(), context_.traceSink),
      busyIr_(platform.loop(), [this](const std::string& host, const std::string& line) { writeToUnit(host, line); },
              [this](const std::string& text) { writeTrace(text); },
              [this](FailureKind kind, const std::string& why) { tellFailure(kind, why); }),
      drivers_(DriverTable::make()) {
    // A command that cannot reach its device is a failure of the engine's, said at once; a
    // connection that does not open within the devices' time is given up.
    for (telnetSocket* connection : {static_cast<telnetSocket*>(&monSocketGCIR),
                                     static_cast<telnetSocket*>(&monSocketGCRS232), &monSocketEthernet,
                                     &monSocketUSBUIRT}) {
        // The connection is captured so that the failure kind is read from the one that broke, at
        // the moment it breaks.
        connection->onFailure = [this, connection](const std::string& why) {
            tellFailure(connection->failureKind(), why);
        };
        // The timeout is passed as a function, so a later change of requestTimeoutMs needs no new
        // call to watch.
        connection->watch(platform.loop(), [this] { return requestTimeoutMs; });
    }
    monSocketGCIR.fileStream = &trace_;
    monSocketGCRS232.fileStream = &trace_;
    monSocketGCIR.onAnswer = [this](const std::string& line) { busyIr_.answered(monSocketGCIR.curHost(), line); };
    monSocketOWN.passwordSource = context_.gatewayPassword;
}

// Members go in reverse order of declaration, so alive_ goes first and callbacks wrapped with it
// are already dead while the rest is torn down.
Emetteur::~Emetteur() = default;

void Emetteur::applyProfileAddresses(const ProfileAddresses& a) {
    ZIBASEIP = a.ZIBASEIP;
    USBUIRT_IP = a.USBUIRT_IP;
    USBUIRT_Port = a.USBUIRT_Port;
    EvntGhstIP = a.EvntGhstIP;
    EvntGhstPort = a.EvntGhstPort;
    monSocketOWN.curHost = a.ServeurOWNIP;
    // Clamped before the narrowing cast, which would otherwise wrap: 70000 gives 65535 instead of
    // 4464, and -1 gives 0.
    monSocketOWN.curPort = std::uint16_t(std::clamp(a.ServeurOWNPort, 0, 65535));
    monSocketOWN.curCR = "";
}

// Starting work.

void Emetteur::traiteSequence(Sequence av, Sequence dom, const std::string& appuiDomPrems) {
    maSequenceAV = std::move(av);
    maSequenceDOM = std::move(dom);
    AppuiDomPrems = appuiDomPrems;
    traiteSequence();
}

// Passing true marks this sequence as the last, so the walk ends without consulting AppuiDomPrems,
// which may still hold the order of an earlier press.
void Emetteur::initSequenceDOM(Sequence dom) {
    maSequenceAV = Sequence();
    maSequenceDOM = std::move(dom);
    initSequenceDOM(true);
}

void Emetteur::AV_Commande(Sequence record) {
    maSequenceAV = std::move(record);
    maSequenceDOM = Sequence();
    strTypeModule_ = ModuleTypes::AudioVideo;
    beginWalk();
    // With the index at -1, finEnvoiCommande returns at once: a single command has no pause and
    // never calls EffetUp, so walking_ stays set until the caller ends the press.
    iCptCommande_ = -1;
    // A pugi::xml_node is a bare handle that owns nothing, so the sequence it was taken from is
    // held beside it for as long as detail_ may be read.
    detailOwner_ = maSequenceAV;
    detail_ = maSequenceAV.element();
    oneStep();
}

// Walks.

void Emetteur::beginWalk() {
    // Whatever a former walk still waits for (its pause, the answer of its step) is dropped.
    iPause_.stop();
    // A StepEnd handed out earlier still carries the old token, so an answer that comes late can
    // no longer advance the new walk.
    ++stepToken_;
    stepOpen_ = false;
    walking_ = true;
}

void Emetteur::traiteSequence() {
    for (Socket4GC* gc : {&monSocketGCIR, &monSocketGCRS232}) {
        // The switches are copied here, so changing them reaches these two connections at the next
        // walk started this way.
        gc->bTrace = bTrace;
        gc->bTraceFile = bTraceFile;
    }
    writeTrace("Début de la séquence");
    writeTrace("AppuiDomPrems=" + AppuiDomPrems);
    beginWalk();
    bool avEmpty = maSequenceAV.empty();
    bool domEmpty = maSequenceDOM.empty();
    if (AppuiDomPrems == SequenceOrder::AudioVideoFirst) {
        // The flag is true when the other sequence has nothing to walk, so the walk does not try
        // to move on to it. If both are empty, startSequence goes straight to EffetUp and the
        // press still ends.
        if (avEmpty) initSequenceDOM(true);
        else if (domEmpty) initSequenceAV(true);
        else initSequenceAV(false);
    } else if (AppuiDomPrems == SequenceOrder::HomeAutomationFirst) {
        if (domEmpty) initSequenceAV(true);
        else if (avEmpty) initSequenceDOM(true);
        else initSequenceDOM(false);
    } else {
        EffetUp();
    }
}

void Emetteur::initSequenceAV(bool bSeuleSeqAV) {
    writeTrace(std::string("initSequenceAV avec bSeuleSeqAV=") + (bSeuleSeqAV ? "true" : "false"));
    startSequence(maSequenceAV, ModuleTypes::AudioVideo, bSeuleSeqAV);
}

void Emetteur::initSequenceDOM(bool bSeuleSeqDOM) {
    writeTrace(std::string("initSequenceDOM avec bSeuleSeqDOM=") + (bSeuleSeqDOM ? "true" : "false"));
    startSequence(maSequenceDOM, ModuleTypes::HomeAutomation, bSeuleSeqDOM);
}

// Common start of both kinds of sequence. An absent sequence, or one without commands, ends the
// press here; otherwise the index starts at -1 because prepareEnvoiCommande increments it before
// reading the first record.
void Emetteur::startSequence(const Sequence& sequence, const char* typeModule, bool last) {
    beginWalk();
    bFinSequence_ = last;
    if (sequence.absent()) {
        EffetUp();
        return;
    }
    strTypeModule_ = typeModule;
    maSequence_ = sequence;
    iNbCommande_ = maSequence_.size();
    iCptCommande_ = -1;
    if (iNbCommande_ > 0) prepareEnvoiCommande();
    else EffetUp();
}

// Reached from startSequence for the first command and from the pause timer for the following
// ones. With three commands the index goes -1, 0, 1, 2; the call after that finds 2 + 1 < 3 false
// and ends the sequence, so the last command's pause has also run before the press ends.
void Emetteur::prepareEnvoiCommande() {
    writeTrace("Fin de la pause");
    iPause_.stop();
    if (iCptCommande_ + 1 < int(iNbCommande_)) {
        ++iCptCommande_;
        detailOwner_ = maSequence_;
        detail_ = maSequence_.step(std::size_t(iCptCommande_));
        oneStep();
    } else if (bFinSequence_) {
        writeTrace("Fin de séquence");
        // Reset before EffetUp, so that whoever is told of the end finds walkRunning() false.
        iCptCommande_ = -1;
        EffetUp();
    } else {
        writeTrace("Séquence suivante");
        // Only reached when traiteSequence found commands in both sequences. The second one is
        // started as the last, so the two cannot alternate.
        if (AppuiDomPrems == SequenceOrder::AudioVideoFirst) initSequenceDOM(true);
        else initSequenceAV(true);
    }
}

// The driver is configured once per record, before sending. A repeat while held calls
// envoiCommande alone and relies on what configure prepared here.
void Emetteur::oneStep() {
    configureEmetteur();
    envoiCommande();
}

// Steps.

Driver* Emetteur::driverFor(const std::string& code) const {
    auto it = drivers_.find(code);
    return it == drivers_.end() ? nullptr : it->second.get();
}

void Emetteur::configureEmetteur() {
    if (Driver* driver = driverFor(F::field(detail_, "PltPr"))) driver->configure(*this, detail_);
}

// Opens a step and returns the handle that ends it. Each call takes a new token, so when a held
// command is sent again, only the newest sending can end the step.
StepEnd Emetteur::openStep() {
    std::uint64_t token = ++stepToken_;
    stepOpen_ = true;
    std::weak_ptr<char> engine = alive_.token();
    // The expiry test must stay first: the other two read members through this, which may be gone
    // by then.
    auto current = [this, engine, token] { return !engine.expired() && token == stepToken_ && stepOpen_; };
    return StepEnd(
        [this, current](FailureKind kind, const std::string& failure) {
            // Only the step that is still current ends, and only once.
            if (!current()) return;
            // Closed before the failure is told, so a second end arriving from inside a listener
            // is ignored. A failed step does not stop the walk: its pause follows as usual.
            stepOpen_ = false;
            if (!failure.empty()) tellFailure(kind, failure);
            finEnvoiCommande(true);
        },
        current);
}

void Emetteur::tellFailure(FailureKind kind, const std::string& description) {
    if (onFailure) onFailure(description);
    if (!onFailed) return;
    // Failures arrive after the step went out (answers, timeouts, a connection that breaks):
    // they belong to the equipment of the step last sent and to the press that sent it. The
    // equipment is read only now, so that sending costs nothing more.
    onFailed(EngineFailure{kind, description, F::field(detail_, "KMtrl"), iCptCommande_ != -1 && walking_, pressSerial_});
}

// Unlike tellFailure, this does not call onFailure, takes the equipment from the caller, and
// passes false where tellFailure works out whether a walk is in progress.
void Emetteur::tellPanelFailure(FailureKind kind, const std::string& KMtrl, const std::string& description) {
    if (onFailed) onFailed(EngineFailure{kind, description, KMtrl, false, pressSerial_});
}

// Tries three stages in order: the state memory, then the special commands, then the driver. The
// step is opened first because both handlers need its end.
void Emetteur::envoiCommande() {
    StepEnd end = openStep();
    pugi::xml_node record = detail_;
    if (stateMemorySkips(record)) {
        // The step is closed by hand because end is not called here; going through it would wait
        // the record's full pause instead of 0 ms.
        stepOpen_ = false;
        finEnvoiCommande(false);
        return;
    }
    if (SpecialCommands::handle(*this, record, end)) return;
    if (Driver* driver = driverFor(F::field(record, "PltPr"))) driver->send(*this, record, end);
    else end();
}

// Schedules the next step after the pause in Ps. Even a pause of 0 ms goes through the timer, so a
// run of skipped commands takes one loop turn each instead of nesting calls.
void Emetteur::finEnvoiCommande(bool sent) {
    if (iCptCommande_ == -1) return;
    int ms = 0;
    if (sent) {
        std::string ps = F::field(detail_, "Ps");
        writeTrace("Début de la pause de " + ps);
        // Clamped to the range of int before the cast: a negative pause counts as 0 and an
        // oversized one as 2147483647 ms.
        ms = int(std::clamp(F::numberOrZero(ps), 0.0, 2147483647.0));
    }
    // A step that ended in the same turn as the pause before it (a connection or a datagram)
    // counts its pause from when that pause was due when the timer was only a little late: the
    // drift of each timer then does not add up over a long walk. A step that went out later
    // than that (the loop was busy) counts its pause from its actual end, so no pause is cut.
    Loop& loop = platform_.loop();
    std::int64_t now = loop.nowMs();
    std::int64_t start = now;
    // Take a pause due at 1000 and a step that asks for 500 ms. If it ends in that pause's turn at
    // 1003, the delay is 497 and the next due time 1500. At 1008 the lateness exceeds 5 ms, so the
    // full 500 is kept and the due time is 1508.
    if (inPauseTurn_ && now >= lastPauseDue_ && now - lastPauseDue_ <= DriftAbsorbedMs) start = lastPauseDue_;
    // The lower bound matters for short pauses: due at 1000, now 1004 and 2 ms asked would give
    // -2, which becomes 0.
    std::int64_t delay = std::clamp<std::int64_t>(start + ms - now, 0, ms);
    pauseDue_ = now + delay;
    iPause_ = loop.singleShot(int(delay), [this] {
        // Saved before the next step runs, since finEnvoiCommande overwrites pauseDue_ when that
        // step ends in this same turn.
        lastPauseDue_ = pauseDue_;
        inPauseTurn_ = true;
        prepareEnvoiCommande();
        // Cleared once the turn is over, so a step whose answer comes later counts its pause from
        // its real end.
        inPauseTurn_ = false;
    });
}

// State memory.

pugi::xml_node Emetteur::findLnEtt(const std::string& KMtrl, const std::string& id) const {
    XmlDocument equipment = context_.equipment ? context_.equipment() : nullptr;
    if (!equipment) return {};
    std::string room = context_.roomKey ? context_.roomKey() : std::string();
    pugi::xml_node root = equipment->document_element();
    pugi::xml_node roomNode = root.find_child_by_attribute("Salle", "KSll", room.c_str());
    pugi::xml_node mtrl = roomNode.find_child_by_attribute("Mtrl", "KMtrl", KMtrl.c_str());
    return mtrl.find_child_by_attribute("LnEtt", "Id", id.c_str());
}

// Finds the state line of a record, or a null node when the record has no state memory or no
// linked command. key is meaningful only when the returned node is not null.
pugi::xml_node Emetteur::stateLine(pugi::xml_node record, std::string& key) const {
    if (!DocumentFlag::isSet(F::field(record, "EttMmrs"))) return {};
    double linked = F::numberOrZero(F::field(record, "Lnnff"));
    if (!(linked > 0)) return {};
    key = F::field(record, F::field(record, "Vnc") == ActionKinds::Advanced ? "BsSr" : "Kctn");
    double own = F::numberOrZero(key);
    // The larger number comes first, so both commands of a pair reach the same line: 12 linked to
    // 15 and 15 linked to 12 both give "15-12".
    std::string id = F::formatNumber(std::max(own, linked)) + "-" + F::formatNumber(std::min(own, linked));
    return findLnEtt(F::field(record, "KMtrl"), id);
}

// Does not look at sendAnyway_, so it answers true even for a command that the current press would
// send regardless.
bool Emetteur::stateMemoryWouldSkip(pugi::xml_node record) const {
    std::string key;
    pugi::xml_node lnEtt = stateLine(record, key);
    return lnEtt && key == lnEtt.text().get();
}

// Both tests and records: when it does not skip, the new state is written before the command goes
// out. If the line of pair 15-12 holds "12", command 12 is skipped, while 15 is sent and leaves
// "15", after which 12 would be sent again.
bool Emetteur::stateMemorySkips(pugi::xml_node record) {
    std::string key;
    pugi::xml_node lnEtt = stateLine(record, key);
    if (!lnEtt) return false;
    if (key == lnEtt.text().get() && !sendAnyway_) {
        writeTrace("Memorisation état");
        return true;
    }
    lnEtt.text().set(key.c_str());
    return false;
}

// An emptied line no longer equals a command's number, so that command goes out next time. Without
// an equipment document it returns 0 and onStateMemoryCleared is not told; with one, it is told
// even when nothing was remembered.
std::size_t Emetteur::clearStateMemory(bool allRooms) {
    XmlDocument equipment = context_.equipment ? context_.equipment() : nullptr;
    if (!equipment) return 0;
    std::string room = context_.roomKey ? context_.roomKey() : std::string();
    std::size_t cleared = 0;
    for (pugi::xml_node roomNode : equipment->document_element().children("Salle")) {
        if (!allRooms && room != roomNode.attribute("KSll").value()) continue;
        for (pugi::xml_node mtrl : roomNode.children("Mtrl"))
            for (pugi::xml_node lnEtt : mtrl.children("LnEtt")) {
                // Only lines that held a state are counted, though each line visited is emptied.
                if (*lnEtt.text().get()) ++cleared;
                lnEtt.text().set("");
            }
    }
    writeTrace("Memoire des etats effacee: " + std::to_string(cleared));
    if (onStateMemoryCleared) onStateMemoryCleared(allRooms);
    return cleared;
}

// Press feedback.

void Emetteur::EffetDown() {
    bActionEnCours_ = true;
    ++pressSerial_;
    // Since the flag is dropped here, sendAnyway() has to be called after EffetDown to affect the
    // press.
    sendAnyway_ = false;
    if (PressFeedback* pressed = context_.pressFeedback) pressed->setPressedAlpha(0.5);
    // Whatever an earlier walk still had to do is dropped: its pause would otherwise start it
    // again from its first step.
    iPause_.stop();
    iCptCommande_ = -1;
    // Invalidates the end of a step still waiting for its device, whose late answer would
    // otherwise act on the new press.
    ++stepToken_;
    stepOpen_ = false;
}

void Emetteur::EffetUp() {
    if (PressFeedback* feedback = context_.pressFeedback) {
        if (PressedCommand* pressed = feedback->pressedCommand()) {
            pugi::xml_node record = pressed->Commande();
            bool coupled = F::field(record, "AppNTpDm") == CoupledPresses::TwoPresses;
            bool everyPress = DocumentFlag::isSet(F::field(record, "App2TpDm"));
            // For a two-press command the count returns to 0 after the second press, or after each
            // press when App2TpDm is set. Otherwise a first press leaves it at 1, so the next one
            // is known as the second.
            if (coupled && (everyPress || pressed->nbPressed() >= 2)) pressed->setNbPressed(0);
        }
        feedback->setPressedAlpha(1);
    }
    bActionEnCours_ = false;
    walking_ = false;
    // Must follow the clearing of both flags: tellIdle does nothing while available() is false.
    tellIdle();
}

// The callback is posted even when the engine is already idle, so it never runs inside the
// caller's own call.
void Emetteur::whenIdle(std::function<void()> then) {
    if (available()) platform_.loop().post(alive_.wrap(std::move(then)));
    else idleWaiters_.push_back(std::move(then));
}

void Emetteur::tellIdle() {
    if (!available()) return;
    std::vector<std::function<void()>> waiters;
    // Taking the whole list tells each waiter once; one that finds the engine busy again and calls
    // whenIdle joins the new list.
    waiters.swap(idleWaiters_);
    for (auto& then : waiters) platform_.loop().post(alive_.wrap(std::move(then)));
}

void Emetteur::pageLaidOut() {
    // A walk under way keeps the press: it runs to its end, and ends the press itself.
    if (walkRunning()) return;
    // After a single command walking_ is still set, so the waiters are told only at its EffetUp.
    bActionEnCours_ = false;
    tellIdle();
}

// Device lists.

void Emetteur::setDeviceList(DeviceList list, XmlDocument document) {
    switch (list) {
    case DeviceList::IrTrans: ListeIRTrans = std::move(document); break;
    case DeviceList::GlobalCache: ListeGlobalC = std::move(document); break;
    case DeviceList::Hue: ListeHUE = std::move(document); break;
    }
}

// Makes the first unit with this key the current one. The record is reset first, so an unknown key
// or a missing list leaves every field reading "" instead of the previous unit's values.
void Emetteur::lookUp(const XmlDocument& list, const std::string& key) {
    propEmetteur_.reset();
    if (!list) return;
    for (pugi::xml_node unit : list->document_element().children("IRT")) {
        if (key == unit.child("KIRTrans").text().get()) {
            // A deep copy, so PropEmetteur() stays valid if setDeviceList replaces the list.
            propEmetteur_.append_copy(unit);
            return;
        }
    }
}

// A code outside the table gives an empty label.
std::string Emetteur::getLibellePilotePar(const std::string& code) {
    static const std::map<std::string, std::string> labels = {
        {PiloteParURL, "HTTP"},
        {PiloteParEthernet, "RS232 via Ethernet"},
        {PiloteParIRTrans, "IRTrans"},
        {PiloteParGCIR, "Global Caché: IR"},
        {PiloteParGCRS232, "Global Caché: RS232"},
        {PiloteParGCCC, "Global Caché: CC"},
    };
    auto it = labels.find(code);
    return it == labels.end() ? std::string() : it->second;
}

// Learning.

void Emetteur::demarreApprentissageGC(const std::string& KMdlIR, telnetListener listener) {
    // Must come first: both the address and estGcSsType_GC100 are read from the record it selects.
    getGlobalC(KMdlIR);
    monSocketGCIR.setCurHost(F::field(PropEmetteur(), "AdresseIPDirecte"));
    monSocketGCIR.setCurModeApprentissage(true);
    monSocketGCIR.setCurEcouteur(std::move(listener));
    monSocketGCIR.setCurPort(GlobalCacheIRPort);
    if (estGcSsType_GC100()) {
        // The GC-100's learner speaks on port 4999 on its own; nothing is written.
        monSocketGCIR.setCurCR("");
        // Replaces the port set above: 4998 + 1 = 4999.
        monSocketGCIR.setCurPort(GlobalCacheIRPort + 1);
        monSocketGCIR.clearResponse();
        monSocketGCIR.startConnexion();
    } else {
        monSocketGCIR.setCurCR(CommandFraming::CarriageReturnLineFeed);
        monSocketGCIR.sendCommande("get_IRL");
    }
}

// The unit type is read from the current record, so the learning unit must still be the one
// selected. A GC-100 was sent nothing at the start, so closing the connection is enough.
void Emetteur::arreteApprentissage() {
    if (!estGcSsType_GC100()) monSocketGCIR.sendCommande("stop_IRL");
    monSocketGCIR.stopConnexion();
}

void Emetteur::dropLearningListener() { monSocketGCIR.setCurEcouteur(nullptr); }

bool Emetteur::estGcSsType_GC100() const { return F::field(PropEmetteur(), "SsType") == GcSsType_GC100; }

// Trace.

void Emetteur::writeTrace(const std::string& text) { trace_.write(text, bTrace, bTraceFile); }

// Background work.

void Emetteur::runLater(int ms, std::function<void()> fn) {
    laterTimers_.remove_if([](const Timer& t) { return !t.active(); });
    ++backgroundWork_;
    laterTimers_.push_back(platform_.loop().singleShot(ms, [this, fn = std::move(fn)] {
        // Counted down before the work runs, so the work itself does not see the engine as busy on
        // its account.
        --backgroundWork_;
        fn();
    }));
}

// Overwrites whatever the caller put in these two settings of the request.
void Emetteur::sendRequest(HttpRequest request, Http::Callback done) {
    request.idleTimeoutMs = requestTimeoutMs;
    // A command reaches its device at most once: a toggle or a step up applied twice is wrong.
    request.atMostOnce = true;
    platform_.http().send(std::move(request), alive_.wrap(std::move(done)));
}

// The answer's content is ignored and only a failure is reported, yet idle() stays false until the
// answer arrives.
void Emetteur::sendUnawaited(HttpRequest request) {
    ++backgroundWork_;
    sendRequest(std::move(request), [this](const HttpResult& result) {
        --backgroundWork_;
        if (!result.ok) tellFailure(EngineFailure::kindOf(result), result.error);
    });
}

void Emetteur::writeToUnit(const std::string& host, const std::string& line) {
    Socket4GC& shared = monSocketGCIR;
    // Each condition protects the shared connection: a line for another host would redirect it,
    // and a waiting command would be disturbed. After learning on a GC-100 its port is 4999, so
    // the line takes a connection of its own.
    if (shared.isConnected() && shared.curHost() == host && shared.curPort() == GlobalCacheIRPort &&
        shared.pendingCommand().empty()) {
        shared.sendCommande(line);
        return;
    }
    writeTrace("line on a connection of its own to " + host + ":" + std::to_string(GlobalCacheIRPort) + ": " + line);
    // Connections that are done go now; none is destroyed inside its own callback.
    ownLines_.remove_if([](const auto& c) { return c->finished(); });
    // Counted before the connection exists, so a callback that came at once could not take the
    // unsigned count below zero.
    ++backgroundWork_;
    ownLines_.push_back(std::make_unique<OneLineConnection>(
        platform_.createTcpConnection(), platform_.loop(), host, GlobalCacheIRPort, line, requestTimeoutMs,
        alive_.wrap([this, host, line](bool written) {
            --backgroundWork_;
            // This failure is only traced; neither onFailure nor onFailed hears of it.
            if (!written) writeTrace("telnet IOError: no connection to " + host + " for " + line);
        })));
}

// Differs from available(): it looks at outstanding work, not at the press, so a held press with
// nothing left to send counts as idle.
bool Emetteur::idle() const {
    if (stepOpen_ || iPause_.active() || backgroundWork_ > 0 || busyIr_.waiting()) return false;
    for (const telnetSocket* c : {static_cast<const telnetSocket*>(&monSocketGCIR),
                                  static_cast<const telnetSocket*>(&monSocketGCRS232), &monSocketEthernet,
                                  &monSocketUSBUIRT})
        if (!c->pendingCommand().empty()) return false;
    return monSocketOWN.pendingCommand().empty();
}

// Each reason starts with a space and ends with a semicolon, so several can be joined as they are.
std::string Emetteur::pendingWork() const {
    std::string why;
    if (stepOpen_) why += " the step still waits for its answer;";
    if (backgroundWork_ > 0) why += " work beside the step is not finished;";
    if (busyIr_.waiting()) why += " an infrared code refused as busy waits to be sent again;";
    const std::pair<const char*, const telnetSocket*> connections[] = {
        {"Global Caché", &monSocketGCIR},
        {"Global Caché serial", &monSocketGCRS232},
        {"RS232 via Ethernet", &monSocketEthernet},
        {"USB-UIRT", &monSocketUSBUIRT},
    };
    for (const auto& [name, c] : connections)
        if (!c->pendingCommand().empty())
            why += std::string(" a command waits for the ") + name + " connection to " + c->curHost() + ":" +
                   std::to_string(c->curPort()) + ";";
    if (!monSocketOWN.pendingCommand().empty())
        why += " a command waits for the OpenWebNet channel to " + monSocketOWN.curHost + ":" +
               std::to_string(monSocketOWN.curPort) + ";";
    return why;
}

} // namespace pupitre

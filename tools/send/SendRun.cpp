#include "SendRun.h"

#include "WatchedPlatform.h"

#include "engine/Emetteur.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <memory>
#include <vector>

namespace pupitre::send {

namespace {

void processEventsFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

SendRun::Result SendRun::run(std::string& why) {
    // A device that refuses, fails or breaks the connection makes the send a failure, said as
    // it happened; the run still waits for everything else to finish.
    std::vector<std::string> failures;
    WatchedPlatform platform(platform_);
    platform.onLost = [&failures](const std::string& what) { failures.push_back(what); };
    // A record sent from the command line has no pressed element and writes no trace file; the
    // gateway password, when given, comes from standard input and stays in memory.
    auto engine = std::make_unique<Emetteur>(
        platform, EngineContext{
                       .equipment = [this] { return inputs_.monMateriel; },
                       .roomKey = [this] { return inputs_.room; },
                       .gatewayPassword = [this](auto reply) { reply(inputs_.gatewayPassword); },
                   });
    engine->bTrace = inputs_.trace;
    engine->bTraceFile = false;
    engine->setDeviceList(Emetteur::DeviceList::IrTrans, inputs_.irtrans);
    engine->setDeviceList(Emetteur::DeviceList::GlobalCache, inputs_.globalc);
    engine->setDeviceList(Emetteur::DeviceList::Hue, inputs_.hue);
    engine->applyProfileAddresses(inputs_.addresses);
    engine->onFailure = [&failures](const std::string& what) { failures.push_back(what); };

    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    Result result = Finished;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (engine->idle()) {
            loop.quit();
        } else if (clock.elapsed() > inputs_.timeoutMs) {
            why = engine->pendingWork();
            result = TimedOut;
            loop.quit();
        }
    });
    poll.start(1);
    engine->AV_Commande(Sequence(inputs_.record->document_element()));
    loop.exec();
    poll.stop();
    // A device that drops the connection does so just after the command: give it the time.
    processEventsFor(inputs_.settleMs);

    // Closing the connections lets each socket deliver what was written, then say goodbye.
    platform.onLost = nullptr;
    engine.reset();
    processEventsFor(inputs_.settleMs);
    if (result == Finished && !failures.empty()) {
        result = Failed;
        for (const std::string& f : failures) why += (why.empty() ? "" : "; ") + f;
    }
    return result;
}

} // namespace pupitre::send

// Walk timing: a 20-step sequence with a pause of 50 ms after each step, walked on the real Qt
// loop. Each step's send time (the moment its line is written on the open Global Caché
// connection) is compared with its ideal, the walk's start plus 50 ms per step before it.
//
//   build/bench/pupitre-bench-engine_walk_timing

#include "bench_main.h"
#include "engine_peer.h"

#include <QEventLoop>
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include "support/EngineProbe.h"

namespace pupitre::bench {
namespace {

constexpr const char* UnitAddress = "127.0.0.39";
constexpr int Steps = 20;
constexpr int PauseMs = 50;

void WalkTiming(benchmark::State& state) {
    LoopbackPeer peer;
    if (!peer.listen(UnitAddress, Emetteur::GlobalCacheIRPort)) {
        state.SkipWithError("cannot listen on 127.0.0.39:4998");
        return;
    }
    EngineOnQt panel(UnitAddress);
    std::string text = "<Sequences>";
    for (int i = 0; i < Steps; ++i)
        text += "<Seq><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>step" + std::to_string(i) + "</Cd_IR><Ps>" +
                std::to_string(PauseMs) + "</Ps></Seq>";
    text += "</Sequences>";
    pugi::xml_document walk;
    walk.load_string(text.c_str());

    pugi::xml_document warm;
    warm.load_string("<Action><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>open</Cd_IR></Action>");
    panel.engine.AV_Commande(Sequence(warm.first_child()));
    if (!spinUntil([&] { return peer.received.endsWith("open\r\n"); })) {
        state.SkipWithError("the connection did not open");
        return;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<Clock::time_point> sent;
    EngineProbe::gcIr(panel.engine).onCommandSent = [&](const telnetEvent&) { sent.push_back(Clock::now()); };
    std::vector<double> errorsMs;
    for (auto _ : state) {
        sent.clear();
        Sequence steps(walk.first_child());
        auto start = Clock::now();
        auto walkStart = Clock::now();
        panel.engine.EffetDown();
        panel.engine.traiteSequence(std::move(steps), Sequence(), "0");
        // The application's loop: block until the next event, as the panel does.
        while (panel.engine.bActionEnCours()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        for (std::size_t k = 0; k < sent.size(); ++k) {
            auto ideal = walkStart + std::chrono::milliseconds(PauseMs * int(k));
            errorsMs.push_back(std::chrono::duration<double, std::milli>(sent[k] - ideal).count());
        }
        if (sent.size() != Steps) state.SkipWithError("a step was not sent");
    }
    state.counters["p50_error_ms"] = percentile(errorsMs, 0.5);
    state.counters["p99_error_ms"] = percentile(errorsMs, 0.99);
    state.counters["max_error_ms"] = percentile(errorsMs, 1.0);
    state.counters["steps"] = double(errorsMs.size());
}
BENCHMARK(WalkTiming)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace pupitre::bench

int main(int argc, char** argv) { return pupitre::bench::runWithQt(argc, argv); }

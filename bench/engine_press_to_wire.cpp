// Press to wire: one infrared command on an open Global Caché connection, from AV_Commande to
// the bytes arriving at a loopback peer, beside a baseline that writes the same line on a plain
// socket to the same peer. Both are measured in every iteration, one after the other.
//
//   build/bench/pupitre-bench-engine_press_to_wire

#include "bench_main.h"
#include "engine_peer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace pupitre::bench {
namespace {

constexpr const char* UnitAddress = "127.0.0.39";
const std::string Code = "1,38000,1,1,341,170,21,21,21,65,21,65,21,65,21,21,21,1517";

void PressToWire(benchmark::State& state) {
    LoopbackPeer peer;
    if (!peer.listen(UnitAddress, Emetteur::GlobalCacheIRPort)) {
        state.SkipWithError("cannot listen on 127.0.0.39:4998");
        return;
    }
    EngineOnQt panel(UnitAddress);
    pugi::xml_document record;
    record.load_string(("<Action><PltPr>7</PltPr><KMdlIR>1</KMdlIR><Cd_IR>" + Code + "</Cd_IR></Action>").c_str());
    const Sequence command(record.first_child());
    const QByteArray line = QByteArray::fromStdString("sendir,1:1," + Code + "\r\n");

    // The connection opens with the first command; the measure is on the open connection.
    panel.engine.AV_Commande(command);
    QTcpSocket plain;
    plain.connectToHost(QString::fromLatin1(UnitAddress), Emetteur::GlobalCacheIRPort);
    plain.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (!spinUntil([&] { return peer.received.size() >= line.size() && plain.state() == QAbstractSocket::ConnectedState; })) {
        state.SkipWithError("the first command did not arrive");
        return;
    }

    using Clock = std::chrono::steady_clock;
    std::vector<double> engineUs, plainUs;
    for (auto _ : state) {
        peer.received.clear();
        auto t0 = Clock::now();
        panel.engine.AV_Commande(command);
        spinUntil([&] { return peer.received.size() >= line.size(); });
        auto t1 = Clock::now();

        peer.received.clear();
        auto b0 = Clock::now();
        plain.write(line);
        spinUntil([&] { return peer.received.size() >= line.size(); });
        auto b1 = Clock::now();

        double engineSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(engineSeconds);
        engineUs.push_back(engineSeconds * 1e6);
        plainUs.push_back(std::chrono::duration<double, std::micro>(b1 - b0).count());
    }
    double engineMedian = percentile(engineUs, 0.5), plainMedian = percentile(plainUs, 0.5);
    state.counters["engine_median_us"] = engineMedian;
    state.counters["engine_p99_us"] = percentile(engineUs, 0.99);
    state.counters["plain_median_us"] = plainMedian;
    state.counters["plain_p99_us"] = percentile(plainUs, 0.99);
    state.counters["overhead_median_us"] = engineMedian - plainMedian;
}
BENCHMARK(PressToWire)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace pupitre::bench

int main(int argc, char** argv) { return pupitre::bench::runWithQt(argc, argv); }

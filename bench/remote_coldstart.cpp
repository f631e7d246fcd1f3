// Cold start: from a populated local store to the first frame of the home screen with its room
// row, for the demo home and for a generated large home (20 rooms, 600 equipment, 12 000
// actions), beside the time taken only to parse the documents the start reads with pugixml.
// Counters: parse_ms (that baseline, median), ratio (cold start median / parse median),
// pictures_ms (decoding, with QImageReader alone, every picture the start loaded: where most of
// the start goes), peak_MB (the process's peak resident memory after the case; run one case
// alone for its own).
//
//   build/bench/pupitre-bench-remote_coldstart
//   build/bench/pupitre-bench-remote_coldstart --benchmark_filter=ColdStart/large

#include "remote_store.h"

#include "automation/Gestures.h"
#include "platform/display/Stage.h"
#include "platform/qt/QtRenderer.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/mcRacine.h"

#include <QGuiApplication>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

namespace pupitre::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Every document a local start reads on its way to the home screen of room 1.
const char* const StartDocuments[] = {"msg.xml",   "profil.xml", "skin.xml", "monTerminal.xml", "salle.xml",
                                      "irtrans.xml", "globalc.xml", "hue.xml", "monMateriel.xml", "fActivite_1.xml"};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double parseOnce(const QString& storage) {
    auto t0 = Clock::now();
    for (const char* name : StartDocuments) {
        std::ifstream in((storage + "/" + name).toStdString(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        std::string text = bytes.str();
        pugi::xml_document doc;
        doc.load_buffer(text.data(), text.size());
        benchmark::DoNotOptimize(doc.first_child());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

display::Element* shown(Application& app, const std::string& path) {
    display::Element* e = app.stage.find(path);
    return e && e->visible() && !e->globalBounds().empty() ? e : nullptr;
}

// The room row is drawn when every room button shows its picture.
bool roomRowDrawn(Application& app) {
    display::Element* row = app.stage.find("mcRacine/clipAccueil/mcSalles");
    if (!row || row->numChildren() == 0) return false;
    for (std::size_t i = 0; i < row->numChildren(); ++i)
        if (row->childAt(i)->globalBounds().empty()) return false;
    return true;
}

// Decoding the pictures, as the platform does, without anything else.
double decodeOnce(const QString& storage, const std::vector<std::string>& pictures) {
    auto t0 = Clock::now();
    for (const std::string& path : pictures) {
        QImageReader reader(storage + "/" + QString::fromStdString(path), "png");
        QImage image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        benchmark::DoNotOptimize(image.constBits());
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// One cold start; its duration in milliseconds, or a negative value when it did not arrive.
double coldStart(const QString& storage, const QtRenderer& renderer, std::vector<std::string>& pictures) {
    auto t0 = Clock::now();
    BenchPlatform platform(storage);
    Panel app(platform);
    app.start();
    if (!spinUntil([&] { return shown(app, "mcRacine/clipChoixSalle/BtnMultiRoom") != nullptr; })) return -1;
    Gestures(app.stage).tap(*shown(app, "mcRacine/clipChoixSalle/BtnMultiRoom"));
    if (!spinUntil([&] { return roomRowDrawn(app); })) return -1;
    QImage frame = renderer.render(app.stage);
    benchmark::DoNotOptimize(frame.constBits());
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    pictures = platform.picturesLoaded();
    return ms;
}

void ColdStart(benchmark::State& state, QString storage) {
    QtRenderer renderer;
    std::vector<double> starts;
    std::vector<std::string> pictures;
    for (auto _ : state) {
        double ms = coldStart(storage, renderer, pictures);
        if (ms < 0) {
            state.SkipWithError("the home screen was not drawn");
            return;
        }
        state.SetIterationTime(ms / 1000);
        starts.push_back(ms);
        // What the start left queued (closed connections, late pictures) goes before the next.
        QCoreApplication::processEvents();
    }
    // The baseline after the starts, as warm as they left the files and the allocator.
    std::vector<double> parses;
    for (int i = 0; i < 100; ++i) parses.push_back(parseOnce(storage));
    std::vector<double> decodes;
    for (int i = 0; i < 20; ++i) decodes.push_back(decodeOnce(storage, pictures));
    double parse = median(parses), start = median(starts);
    state.counters["pictures_ms"] = median(decodes);
    state.counters["pictures"] = double(pictures.size());
    state.counters["start_ms"] = start;
    state.counters["parse_ms"] = parse;
    state.counters["ratio"] = parse > 0 ? start / parse : 0;
    state.counters["peak_MB"] = peakMemoryMb();
}

void Parse(benchmark::State& state, QString storage) {
    for (auto _ : state) state.SetIterationTime(parseOnce(storage) / 1000);
}

} // namespace
} // namespace pupitre::bench

int main(int argc, char** argv) {
    using namespace pupitre::bench;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir stores;
    QString demo = stores.filePath("demo"), large = stores.filePath("large");
    QDir().mkpath(demo);
    std::string error = makeDemoStore(demo);
    if (!error.empty()) {
        std::fprintf(stderr, "remote_coldstart: %s\n", error.c_str());
        return 1;
    }
    if (!copyTree(demo, large) || !makeLargeHome(large)) {
        std::fprintf(stderr, "remote_coldstart: cannot generate the large home\n");
        return 1;
    }
    for (auto [name, storage] : {std::pair{"demo", demo}, std::pair{"large", large}}) {
        benchmark::RegisterBenchmark((std::string("ColdStart/") + name).c_str(), ColdStart, storage)
            ->UseManualTime()
            ->Iterations(20)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Parse/") + name).c_str(), Parse, storage)
            ->UseManualTime()
            ->Iterations(200)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

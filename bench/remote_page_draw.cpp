// Drawing a remote page of 60 actions: the actions layer built from the remote-page document on
// the fine grid, every picture loaded, then one offscreen paint of the whole screen. The
// pictures are the demo skin's action buttons, read from a populated local store.
//
//   build/bench/pupitre-bench-remote_page_draw

#include "remote_store.h"

#include "platform/display/Stage.h"
#include "platform/qt/QtRenderer.h"
#include "remote/RemotePageOwner.h"
#include "remote/mcAction.h"
#include "remote/mcActions.h"
#include "app/Panel.h"
#include "shell/Application.h"
#include "shell/specificDevice.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>

namespace pupitre::bench {
namespace {

using Clock = std::chrono::steady_clock;
// sixtyActions picks a row letter with rows[i / 10] from six entries, so a count above 60 would
// read past that array.
constexpr int Actions = 60;

// The layer needs an owner to be built and filled. The handlers are empty because this benchmark
// only uses the owner to carry the document in lvMesActions.
struct Page : RemotePageOwner {
    void afficheMatrice() override {}
    void gotoPage(int) override {}
    void onSwipe(const display::Event&) override {}
};

// 60 standard actions of page 0, six rows of ten on the fine grid, with the demo's pictures.
XmlDocument sixtyActions(const QString& storage) {
    auto doc = std::make_shared<pugi::xml_document>();
    pugi::xml_node root = doc->append_child("InterfaceTU");
    std::vector<std::string> pictures;
    for (const QFileInfo& f : QDir(storage + "/img/skins").entryInfoList({"btn*.png"}, QDir::Files))
        pictures.push_back(f.completeBaseName().toStdString());
    // PageDraw turns this null into a skipped benchmark. Returning here also keeps the modulo by
    // pictures.size() below from dividing by zero.
    if (pictures.empty()) return nullptr;
    const char* rows[] = {"E", "I", "M", "Q", "U", "Z"};
    for (int i = 0; i < Actions; ++i) {
        pugi::xml_node action = root.append_child("Action");
        action.append_attribute("Page") = "0";
        auto field = [&](const char* name, const std::string& value) { action.append_child(name).text().set(value.c_str()); };
        field("Kctn", std::to_string(100 + i));
        field("KMtrl", "1");
        // The row letter changes every ten actions and the column number grows by 6 from 6 to 60:
        // action 0 sits at mcE6, action 37 at mcQ48 and action 59 at mcZ60.
        field("PsMtrc", std::string("mc") + rows[i / 10] + std::to_string(6 + 6 * (i % 10)));
        field("KBtn", pictures[std::size_t(i) % pictures.size()]);
        field("Vnc", "0");
        field("Cmprtmnt", "1");
        field("Cd_IR", "1,38000,1,1,172,172,21,64,21,1524");
    }
    return doc;
}

bool everyPictureShown(const mcActions& layer) {
    // The count comes first because the loop below would accept a layer that has no children yet.
    if (layer.elementCount() != std::size_t(Actions)) return false;
    for (std::size_t i = 0; i < layer.numChildren(); ++i)
        if (layer.childAt(i)->globalBounds().empty()) return false;
    return true;
}

void PageDraw(benchmark::State& state, QString storage) {
    // The platform is declared before the panel that uses it, so it is destroyed after it.
    BenchPlatform platform(storage);
    Panel app(platform);
    app.globals.setMatriceTUXML(specificDevice::getMatriceTU());
    Page page;
    page.lvMesActions = sixtyActions(storage);
    if (!page.lvMesActions) {
        state.SkipWithError("no action pictures in the store");
        return;
    }
    QtRenderer renderer;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto* layer = app.stage.add<mcActions>(app, page);
        layer->setPosition(6, 114);
        layer->MatriceCourante = app.globals.matriceTUXML();
        layer->afficheActions(page);
        // Waiting here runs the Qt event loop, for 30 seconds at most, and puts the loading of the
        // pictures inside the measured time.
        if (!spinUntil([&] { return everyPictureShown(*layer); })) {
            state.SkipWithError("the pictures did not load");
            return;
        }
        QImage frame = renderer.render(app.stage);
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        // Removal comes after the time is taken, so it is not measured. Without it, the next
        // iteration would paint this layer as well as its own.
        layer->removeFromParent();
    }
    state.counters["actions"] = Actions;
}

} // namespace
} // namespace pupitre::bench

int main(int argc, char** argv) {
    using namespace pupitre::bench;
    // Qt chooses its platform plugin when the application object is constructed, so the variable
    // must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir store;
    // The application must already exist, since makeDemoStore finds the panel and the service from
    // the application's folder.
    std::string error = makeDemoStore(store.path());
    if (!error.empty()) {
        std::fprintf(stderr, "remote_page_draw: %s\n", error.c_str());
        return 1;
    }
    benchmark::RegisterBenchmark("PageDraw/60", PageDraw, store.path())
        ->UseManualTime()
        ->Iterations(200)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

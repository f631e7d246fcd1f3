// Load on pupitre-service over loopback. For each store (the data folder, PostgreSQL with one
// instance, PostgreSQL with two instances on one database and the clients shared between
// them) and each count of clients (10, 50, 200), each client on its own kept-alive connection
// sends one request after the other for a fixed time: first the plain catalogue ("msg.xml"),
// then signed-in reads ("Salle.php?Cmde=fgetAll" with the demo identity), then signed-in
// changes ("Message.php?Cmde=marquer": read, edit and write of the member's messages, one
// member for every client, the hardest case for the locks). Prints throughput, p50 and p99
// latency, errors (no answer, a status other than 200, an error document) and the largest
// peak resident memory of the instances during each run, then how the folder's figures stand
// against the targets: signed-in reads at 50 clients reach a third of the catalogue's
// throughput with p99 under 100 ms, and 200 clients see no error.
//
//   build/bench/pupitre-bench-service_load [--seconds=5] [--clients=10,50,200]
//                                          [--stores=folder,postgres,postgres-2]
#include "support/PostgresCluster.h"
#include "support/ServiceProcess.h"

#include <QCoreApplication>
#include <QUrl>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;

struct Load {
    const char* name;
    std::string target;
    // What a right answer holds.
    const char* expected;
};

struct Tally {
    std::vector<double> latenciesMs;
    std::size_t errors = 0;
};

struct Figures {
    std::string store;
    std::size_t clients = 0;
    std::string load;
    std::size_t requests = 0;
    double perSecond = 0;
    double p50 = 0;
    double p99 = 0;
    std::size_t errors = 0;
    double peakMb = 0;
};

void runClient(const asio::ip::tcp::endpoint& service, const Load& load, Clock::time_point end, Tally& tally) {
    asio::io_context io;
    beast::tcp_stream stream(io);
    beast::flat_buffer buffer;
    bool open = false;
    std::size_t n = 0;
    while (Clock::now() < end) {
        beast::error_code error;
        if (!open) {
            stream.socket().connect(service, error);
            if (error) {
                ++tally.errors;
                stream.socket().close(error);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            timeval bound{10, 0}; // a lost answer fails the request rather than the run
            setsockopt(stream.socket().native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
            buffer.clear();
            open = true;
        }
        std::string target = load.target + (load.target.find('?') == std::string::npos ? "" : "&var=" + std::to_string(++n));
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        Clock::time_point sent = Clock::now();
        http::response<http::string_body> response;
        http::write(stream, request, error);
        if (!error) http::read(stream, buffer, response, error);
        if (error) {
            ++tally.errors;
            stream.socket().close(error);
            open = false;
            continue;
        }
        tally.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (response.result_int() != 200 || response.body().find(load.expected) == std::string::npos) ++tally.errors;
        if (!response.keep_alive()) {
            stream.socket().close(error);
            open = false;
        }
    }
}

// The instances of one store under test; client i talks to instance i modulo their count.
struct Instances {
    std::string store;
    std::vector<std::unique_ptr<pupitre::test::ServiceProcess>> processes;
    std::vector<asio::ip::tcp::endpoint> endpoints;
};

Figures measure(Instances& instances, const Load& load, std::size_t clients, std::chrono::seconds span) {
    for (auto& process : instances.processes) process->resetPeakMemory();
    std::vector<Tally> tallies(clients);
    std::vector<std::thread> threads;
    Clock::time_point start = Clock::now();
    Clock::time_point end = start + span;
    for (std::size_t i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            runClient(instances.endpoints[i % instances.endpoints.size()], load, end, tallies[i]);
        });
    for (std::thread& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();

    Figures figures;
    figures.store = instances.store;
    figures.clients = clients;
    figures.load = load.name;
    std::vector<double> all;
    for (const Tally& tally : tallies) {
        all.insert(all.end(), tally.latenciesMs.begin(), tally.latenciesMs.end());
        figures.errors += tally.errors;
    }
    std::sort(all.begin(), all.end());
    figures.requests = all.size();
    figures.perSecond = double(all.size()) / seconds;
    auto at = [&](double q) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, std::size_t(q * double(all.size())))]; };
    figures.p50 = at(0.50);
    figures.p99 = at(0.99);
    for (auto& process : instances.processes)
        figures.peakMb = std::max(figures.peakMb, double(process->memoryKiB("VmHWM")) / 1024);
    return figures;
}

std::vector<std::string> parseNames(const std::string& text) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) names.push_back(part);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return names;
}

// Starts the instances of a store ("folder", "postgres", "postgres-2") on a database server
// that writes as in production; false with a message.
bool startStore(const std::string& store, pupitre::test::PostgresCluster& cluster, Instances& instances) {
    using pupitre::test::Backend;
    using pupitre::test::ServiceProcess;
    instances.store = store;
    std::size_t count = store == "postgres-2" ? 2 : 1;
    Backend backend = store == "folder" ? Backend::Folder : Backend::Postgres;
    if (backend == Backend::Postgres && pupitre::test::PostgresCluster::programs().isEmpty()) {
        std::fprintf(stderr, "%s: PostgreSQL is not installed, left out\n", store.c_str());
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        auto process = std::make_unique<ServiceProcess>(backend);
        process->useCluster(&cluster);
        if (backend == Backend::Postgres && !cluster.running()) return false;
        bool started = i == 0 ? process->start() : process->startBeside(*instances.processes.front());
        if (!started) {
            std::fprintf(stderr, "%s: pupitre-service did not start: %s\n", store.c_str(),
                         process->failure().toLocal8Bit().constData());
            return false;
        }
        QUrl base(process->baseUrl());
        instances.endpoints.emplace_back(asio::ip::make_address("127.0.0.1"), quint16(base.port()));
        instances.processes.push_back(std::move(process));
    }
    return true;
}

std::vector<std::size_t> parseCounts(const std::string& text) {
    std::vector<std::size_t> counts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        std::string part = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty()) counts.push_back(std::size_t(std::max(1, std::atoi(part.c_str()))));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return counts;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::chrono::seconds span{5};
    std::vector<std::size_t> counts{10, 50, 200};
    std::vector<std::string> stores{"folder", "postgres", "postgres-2"};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) span = std::chrono::seconds(std::clamp(std::atoi(arg.c_str() + 10), 1, 120));
        else if (arg.rfind("--clients=", 0) == 0) counts = parseCounts(arg.substr(10));
        else if (arg.rfind("--stores=", 0) == 0) stores = parseNames(arg.substr(9));
        // Other options (those of the other benchmarks under ./run bench) are not this one's.
    }

    const std::string identity = "KMembre=1001&Pseudo=demo&MDP=demo-pupitre&Langue=fr&KSalle=1&KSkin=1&KTerminal=1";
    const Load catalogue{"msg.xml", "/app/msg.xml", "<Catalogue>"};
    const Load signedIn{"signed-in read", "/app/Salle.php?Cmde=fgetAll&" + identity, "<Salle>"};
    const Load change{"signed-in change", "/app/Message.php?Cmde=marquer&KMessage=2&" + identity, "<Resultat>OK"};

    std::printf("pupitre-service on loopback, %lld s per run, each client on one kept-alive connection\n",
                static_cast<long long>(span.count()));
    std::printf("%-11s %8s  %-17s %9s %9s %8s %8s %7s %10s\n", "store", "clients", "load", "requests", "req/s",
                "p50 ms", "p99 ms", "errors", "peak MiB");
    std::vector<Figures> all;
    pupitre::test::PostgresCluster cluster(true);
    QString failure;
    bool withDatabase = std::find_if(stores.begin(), stores.end(), [](const std::string& s) { return s != "folder"; }) !=
                        stores.end();
    if (withDatabase && !pupitre::test::PostgresCluster::programs().isEmpty() && !cluster.start(failure))
        std::fprintf(stderr, "the database server did not start: %s\n", failure.toLocal8Bit().constData());
    for (const std::string& store : stores) {
        Instances instances;
        if (!startStore(store, cluster, instances)) continue;
        for (std::size_t clients : counts) {
            for (const Load* load : {&catalogue, &signedIn, &change}) {
                Figures f = measure(instances, *load, clients, span);
                std::printf("%-11s %8zu  %-17s %9zu %9.0f %8.2f %8.2f %7zu %10.1f\n", f.store.c_str(), f.clients,
                            f.load.c_str(), f.requests, f.perSecond, f.p50, f.p99, f.errors, f.peakMb);
                std::fflush(stdout);
                all.push_back(f);
            }
        }
    }

    auto find = [&](std::size_t clients, const std::string& load) -> const Figures* {
        for (const Figures& f : all)
            if (f.store == "folder" && f.clients == clients && f.load == load) return &f;
        return nullptr;
    };
    const Figures* reads50 = find(50, signedIn.name);
    const Figures* catalogue50 = find(50, catalogue.name);
    if (reads50 && catalogue50 && catalogue50->perSecond > 0) {
        double ratio = reads50->perSecond / catalogue50->perSecond;
        std::printf("target, 50 clients: signed-in reads at %.2f of the msg.xml throughput (>= 0.33) %s, p99 %.2f ms "
                    "(< 100) %s\n",
                    ratio, ratio >= 1.0 / 3 ? "met" : "NOT MET", reads50->p99, reads50->p99 < 100 ? "met" : "NOT MET");
    }
    const Figures* reads200 = find(200, signedIn.name);
    const Figures* catalogue200 = find(200, catalogue.name);
    if (reads200 && catalogue200) {
        std::size_t errors = reads200->errors + catalogue200->errors;
        std::printf("target, 200 clients: %zu errors %s\n", errors, errors == 0 ? "met" : "NOT MET");
    }
    return 0;
}

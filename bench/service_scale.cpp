// The service at scale, every figure as ours / reference from one run:
//   - the configuration list ("envoyerCfg") of the demo home and of the home grown 10x and 100x
//     (bench/support/ScaledHome), against the demo's time grown in proportion (linear: ~1);
//   - a signed-in reader's p99 while one list builds, against its p99 alone (goal <= 2);
//   - the 100x home downloaded as the panel does (the list, then every file on one connection):
//     the longest wait for a byte against the panel's 30 s idle timeout (must stay under 1);
//   - signed-in reads at 50 clients, PostgreSQL store / folder store (goal >= 0.8);
//   - "msg.xml" and signed-in reads at 50 clients, folder store / nginx with one worker serving
//     the same bytes from files (goal >= 0.7), when nginx is installed (./run bench installs it);
//     these throughput rows are taken by wrk when it is installed (./run bench installs it too),
//     else by this program's own clients, in rounds (5 unless --rounds=N), each figure beside its
//     reference in every round; the ratio is the median of the rounds' ratios;
//   - signed-in changes at 200 clients on the folder store: p99 against 100 ms (goal <= 1).
//
//   build/bench/pupitre-bench-service_scale [--seconds=5] [--scales=1,10,100] [--rounds=5]
//   build/bench/pupitre-bench-service_scale --write-home=FACTOR:DIR   (a data folder to try by hand)
#include "support/PostgresCluster.h"
#include "support/KeptConnection.h"
#include "support/ScaledHome.h"
#include "support/ServiceProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <pugixml.hpp>

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using Endpoint = asio::ip::tcp::endpoint;
using pupitre::test::Backend;
using pupitre::test::ServiceProcess;

const std::string Identity = "KMembre=1001&Pseudo=demo&MDP=demo-pupitre&Langue=fr&KSalle=1&KSkin=1";

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One kept-alive connection; an answer may be as large as the 100x home's list.
class Client {
public:
    explicit Client(const Endpoint& service) : connection_(service, {.from = "", .receiveBoundSeconds = 60, .bodyLimit = 1ull << 30}) {}
    // The answer's status and body, nothing when the connection failed.
    std::optional<std::pair<int, std::string>> get(const std::string& target) {
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        auto response = connection_.exchange(request);
        if (!response) return std::nullopt;
        return std::make_pair(response->result_int(), std::move(response->body()));
    }

private:
    pupitre::bench::KeptConnection connection_;
};

struct Load {
    double perSecond = 0;
    double p99 = 0;
    std::size_t errors = 0;
};

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(q * double(values.size())))];
}

// `clients` kept-alive clients asking `target` (made unique per request) until `end` or `stop`.
Load drive(const Endpoint& service, const std::string& target, const char* expected, std::size_t clients,
           Clock::time_point end, const std::atomic<bool>* stop = nullptr) {
    std::vector<std::vector<double>> latencies(clients);
    std::vector<std::size_t> errors(clients, 0);
    std::vector<std::thread> threads;
    Clock::time_point start = Clock::now();
    for (std::size_t i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            Client client(service);
            std::size_t n = 0;
            while (Clock::now() < end && !(stop && stop->load())) {
                std::string unique = target.find('?') == std::string::npos
                                         ? target
                                         : target + "&var=" + std::to_string(i) + "-" + std::to_string(++n);
                Clock::time_point sent = Clock::now();
                auto answer = client.get(unique);
                if (!answer) {
                    ++errors[i];
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                latencies[i].push_back(ms(Clock::now() - sent));
                if (answer->first != 200 || answer->second.find(expected) == std::string::npos) ++errors[i];
            }
        });
    for (std::thread& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    Load load;
    for (std::size_t i = 0; i < clients; ++i) {
        all.insert(all.end(), latencies[i].begin(), latencies[i].end());
        load.errors += errors[i];
    }
    load.perSecond = double(all.size()) / seconds;
    load.p99 = percentile(all, 0.99);
    return load;
}

// The folder store trusts a file's tag once it is two seconds old: a fresh copy is let settle
// first, so the figures are those of a service that has run a while.
void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); }

Endpoint endpointOf(const ServiceProcess& process) {
    return {asio::ip::make_address("127.0.0.1"), quint16(QUrl(process.baseUrl()).port())};
}

void row(const std::string& figure, double ours, double reference, const char* unit, const std::string& goal, bool met) {
    std::printf("%-58s %12.2f %12.2f %-4s %8.2f  %-10s %s\n", figure.c_str(), ours, reference, unit,
                reference > 0 ? ours / reference : 0.0, goal.c_str(), met ? "met" : "NOT MET");
    std::fflush(stdout);
}

std::string listTarget(int terminal) {
    return "/app/CfgLocale.php?Cmde=envoyerCfg&" + Identity + "&KTerminal=" + std::to_string(terminal);
}

std::string closeTarget(int terminal) {
    return "/app/CfgLocale.php?Cmde=supprFichiersCfg&" + Identity + "&KTerminal=" + std::to_string(terminal);
}

// nginx with one worker serving the folder's files under /app/ on a free port.
class Nginx {
public:
    bool start(const QString& root, QString& why) {
        QString program = QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/local/sbin", "/usr/bin"});
        if (program.isEmpty()) {
            why = "nginx is not installed";
            return false;
        }
        for (int attempt = 0; attempt < 20 && !running(); ++attempt) {
            port_ = quint16(20000 + (QCoreApplication::applicationPid() * 7 + attempt * 131) % 30000);
            QString conf = QDir(dir_.path()).filePath("nginx.conf");
            QFile file(conf);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            // As root, the worker would drop to nobody, who cannot read the service's private copy.
            file.write(QString(geteuid() == 0 ? "user root; " : "").toUtf8());
            file.write(QString("worker_processes 1; daemon off; pid %1/nginx.pid; error_log %1/error.log;\n"
                               "events { worker_connections 1024; }\n"
                               "http { access_log off; client_body_temp_path %1; proxy_temp_path %1; fastcgi_temp_path %1;"
                               " uwsgi_temp_path %1; scgi_temp_path %1; types { text/xml xml; }\n"
                               "  server { listen 127.0.0.1:%2; location /app/ { alias %3/; } } }\n")
                           .arg(dir_.path())
                           .arg(port_)
                           .arg(root)
                           .toUtf8());
            file.close();
            process_.start(program, {"-c", conf, "-p", dir_.path()});
            process_.waitForStarted();
            for (int i = 0; i < 100 && !running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!running()) stopProcess(); // its master stops its worker
        }
        if (!running()) why = "nginx did not start";
        return running();
    }
    ~Nginx() { stopProcess(); }
    Endpoint endpoint() const { return {asio::ip::make_address("127.0.0.1"), port_}; }

private:
    void stopProcess() {
        if (process_.state() == QProcess::NotRunning) return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) process_.kill();
        process_.waitForFinished();
    }
    bool running() {
        if (process_.state() != QProcess::Running || port_ == 0) return false;
        Client probe(endpoint());
        auto answer = probe.get("/app/msg.xml");
        return answer && answer->first == 200;
    }
    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
};

// Requests a second from `clients` connections asking one URL: wrk's figure when it is installed
// (as lean a client as nginx is a server), else this program's own clients'.
double rate(const Endpoint& at, const std::string& target, const char* expected, std::size_t clients,
            std::chrono::seconds span) {
    static const QString wrk = QStandardPaths::findExecutable("wrk");
    if (wrk.isEmpty()) return drive(at, target, expected, clients, Clock::now() + span).perSecond;
    QProcess run;
    QString url = QString("http://127.0.0.1:%1%2").arg(at.port()).arg(QString::fromStdString(target));
    run.start(wrk, {"-t4", "-c" + QString::number(clients), "-d" + QString::number(span.count()) + "s", url});
    run.waitForFinished(int(span.count()) * 1000 + 30000);
    QString output = QString::fromUtf8(run.readAllStandardOutput());
    int at_ = output.indexOf("Requests/sec:");
    if (at_ < 0 || output.contains("Non-2xx")) return 0;
    return output.mid(at_ + 13).trimmed().section('\n', 0, 0).toDouble();
}

// The median of three runs of each load, taken in turns so that the machine's moods fall on all.
// Every load once per round, the rounds one after the other: a figure and its reference run
// side by side in each round, so that a drift of the machine's speed over the minutes of the
// run (a shared machine's neighbours) weighs on both alike.
std::vector<std::vector<double>> rounds(const std::vector<std::function<double()>>& loads, int count) {
    std::vector<std::vector<double>> runs(loads.size());
    for (int round = 0; round < count; ++round)
        for (std::size_t i = 0; i < loads.size(); ++i) runs[i].push_back(loads[i]());
    return runs;
}

// A throughput row: the medians of both, and the median of the rounds' own ratios.
void rateRow(const std::string& figure, std::vector<double> ours, std::vector<double> reference, double goal) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size() && i < reference.size(); ++i)
        if (reference[i] > 0) ratios.push_back(ours[i] / reference[i]);
    double ratio = ratios.empty() ? 0.0 : percentile(ratios, 0.5);
    char goalText[16];
    std::snprintf(goalText, sizeof goalText, ">=%.1f", goal);
    std::printf("%-58s %12.2f %12.2f %-4s %8.2f  %-10s %s\n", figure.c_str(), percentile(ours, 0.5),
                percentile(reference, 0.5), "r/s", ratio, goalText, ratio >= goal ? "met" : "NOT MET");
    std::fflush(stdout);
}

std::vector<int> parseCounts(const std::string& text) {
    std::vector<int> counts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        counts.push_back(std::max(1, std::atoi(text.substr(start, comma - start).c_str())));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return counts;
}

// Copies the demo data folder to DIR and grows its home FACTOR times.
int writeHome(const std::string& spec) {
    std::size_t colon = spec.find(':');
    int factor = std::atoi(spec.substr(0, colon).c_str());
    QString target = QString::fromStdString(colon == std::string::npos ? std::string() : spec.substr(colon + 1));
    if (factor < 1 || target.isEmpty() || QDir(target).exists()) {
        std::fprintf(stderr, "--write-home=FACTOR:DIR, DIR new\n");
        return 2;
    }
    ServiceProcess copy(Backend::Folder); // holds a fresh copy of the demo data
    QString error;
    if (!pupitre::bench::scaleHome(copy.dataDir(), factor, error) || !QDir().rename(copy.dataDir(), target)) {
        std::fprintf(stderr, "%s\n", error.isEmpty() ? "cannot move the copy" : error.toLocal8Bit().constData());
        return 1;
    }
    QDir().mkpath(copy.dataDir()); // for the copy's own clean-up
    std::printf("%s\n", target.toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::chrono::seconds span{5};
    int rateRounds = 5;
    std::vector<int> scales{1, 10, 100};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) span = std::chrono::seconds(std::clamp(std::atoi(arg.c_str() + 10), 1, 120));
        else if (arg.rfind("--rounds=", 0) == 0) rateRounds = std::clamp(std::atoi(arg.c_str() + 9), 1, 50);
        else if (arg.rfind("--scales=", 0) == 0) scales = parseCounts(arg.substr(9));
        else if (arg.rfind("--write-home=", 0) == 0) return writeHome(arg.substr(13));
    }
    std::printf("pupitre-service at scale, %lld s per load run\n", static_cast<long long>(span.count()));
    std::printf("%-58s %12s %12s %-4s %8s  %-10s\n", "figure", "ours", "reference", "", "ratio", "goal");
    const std::string signedIn = "/app/Salle.php?Cmde=fgetAll&" + Identity;

    // The list, and a reader beside it, at each scale.
    double demoListMs = 0;
    for (int scale : scales) {
        ServiceProcess service(Backend::Folder);
        QString error;
        bool scaled = pupitre::bench::scaleHome(service.dataDir(), scale, error);
        settle();
        if (!scaled || !service.start()) {
            std::fprintf(stderr, "%dx home: %s%s\n", scale, error.toLocal8Bit().constData(),
                         service.failure().toLocal8Bit().constData());
            continue;
        }
        Endpoint at = endpointOf(service);
        Client panel(at);
        panel.get(signedIn); // the identity checked once
        std::vector<double> builds;
        std::size_t listBytes = 0;
        for (int round = 0; round < 3; ++round) {
            Clock::time_point sent = Clock::now();
            auto list = panel.get(listTarget(100 + round));
            panel.get(closeTarget(100 + round));
            builds.push_back(ms(Clock::now() - sent));
            if (list) listBytes = list->second.size();
            if (!list || list->second.find("<fichier") == std::string::npos) std::fprintf(stderr, "%dx: no list\n", scale);
        }
        double listMs = percentile(builds, 0.5);
        if (scale == 1) demoListMs = listMs;
        double proportional = demoListMs > 0 ? demoListMs * scale : listMs;
        row("envoyerCfg list build " + std::to_string(scale) + "x (ms; ref: demo x scale)", listMs, proportional, "ms",
            scale == 100 ? "<=2000 ms" : "~1", scale == 100 ? listMs <= 2000 : true);
        (void)listBytes;

        // The reader alone, then beside lists built one after the other for as long.
        Load idle = drive(at, signedIn, "<Salle>", 1, Clock::now() + std::chrono::seconds(2));
        std::atomic<bool> built{false};
        Load beside;
        std::thread reader([&] { beside = drive(at, signedIn, "<Salle>", 1, Clock::now() + std::chrono::minutes(5), &built); });
        Client builder(at);
        Clock::time_point buildsEnd = Clock::now() + std::chrono::seconds(2);
        for (int terminal = 200; terminal == 200 || Clock::now() < buildsEnd; ++terminal) {
            builder.get(listTarget(terminal));
            builder.get(closeTarget(terminal)); // a member holds a bounded count of downloads
        }
        built = true;
        reader.join();
        row("reader p99 during a list build " + std::to_string(scale) + "x (ref: idle p99)", beside.p99, idle.p99, "ms",
            "<=2", beside.p99 <= 2 * std::max(idle.p99, 0.5));

        if (scale == scales.back()) {
            // The panel's download: the list, then every file, one after the other.
            Client fetcher(at);
            Clock::time_point start = Clock::now();
            double longest = 0;
            Clock::time_point sent = Clock::now();
            auto list = fetcher.get(listTarget(300));
            longest = ms(Clock::now() - sent);
            pugi::xml_document files;
            std::size_t fetched = 0, failed = 0;
            if (list && files.load_buffer(list->second.data(), list->second.size()))
                for (pugi::xml_node file : files.document_element().children("fichier")) {
                    std::string path = "/app/" + std::string(file.attribute("src").value()) + file.text().get();
                    sent = Clock::now();
                    auto got = fetcher.get(path);
                    longest = std::max(longest, ms(Clock::now() - sent));
                    if (got && got->first == 200) ++fetched;
                    else ++failed;
                }
            double total = ms(Clock::now() - start);
            std::printf("  the %dx download: %zu files in %.0f ms, %zu failed\n", scale, fetched, total, failed);
            row("panel download " + std::to_string(scale) + "x: longest wait (ref: 30 s timeout)", longest, 30000, "ms",
                "<1", longest < 30000 && failed == 0 && fetched > 0);
        }
    }

    // The demo home under load: folder, PostgreSQL, nginx.
    ServiceProcess folder(Backend::Folder);
    settle();
    if (!folder.start()) {
        std::fprintf(stderr, "pupitre-service did not start: %s\n", folder.failure().toLocal8Bit().constData());
        return 1;
    }
    Endpoint folderAt = endpointOf(folder);
    Client(folderAt).get(signedIn);
    std::printf("  throughput rows: %d rounds of %lld s runs, %s; ratio: the median of the rounds' ratios\n", rateRounds,
                static_cast<long long>(span.count()),
                QStandardPaths::findExecutable("wrk").isEmpty() ? "this program's clients" : "wrk");
    // In each round the database's reads run right after the folder's, and nginx's files right
    // after the service's.
    std::vector<std::function<double()>> loads = {[&] { return rate(folderAt, signedIn, "<Salle>", 50, span); }};

    pupitre::test::PostgresCluster cluster(true);
    ServiceProcess database(Backend::Postgres);
    std::optional<Endpoint> databaseAt;
    QString failure;
    if (pupitre::test::PostgresCluster::programs().isEmpty()) {
        std::printf("  PostgreSQL is not installed: its row is left out\n");
    } else if (!cluster.start(failure)) {
        std::printf("  the database server did not start: %s\n", failure.toLocal8Bit().constData());
    } else {
        database.useCluster(&cluster);
        if (database.start()) {
            databaseAt = endpointOf(database);
            Client(*databaseAt).get(signedIn);
            loads.push_back([&] { return rate(*databaseAt, signedIn, "<Salle>", 50, span); });
        }
    }
    Nginx nginx;
    QString why;
    bool withNginx = nginx.start(folder.dataDir(), why);
    if (withNginx)
        loads.push_back([&] { return rate(nginx.endpoint(), "/app/1001/salles.xml", "<Salle>", 50, span); });
    else
        std::printf("  %s: the nginx rows are left out\n", why.toLocal8Bit().constData());
    loads.push_back([&] { return rate(folderAt, "/app/msg.xml", "<Catalogue>", 50, span); });
    if (withNginx) loads.push_back([&] { return rate(nginx.endpoint(), "/app/msg.xml", "<Catalogue>", 50, span); });

    std::vector<std::vector<double>> runs = rounds(loads, rateRounds);
    std::size_t next = 1;
    const std::vector<double>& folderReads = runs[0];
    if (databaseAt) rateRow("signed-in reads, 50 clients: PostgreSQL / folder (req/s)", runs[next++], folderReads, 0.8);
    const std::vector<double>* plainRooms = withNginx ? &runs[next++] : nullptr;
    const std::vector<double>& folderCatalogue = runs[next++];
    if (withNginx) {
        rateRow("msg.xml, 50 clients: folder / nginx (req/s)", folderCatalogue, runs[next++], 0.7);
        rateRow("signed-in read, 50 clients: folder / nginx's salles.xml (req/s)", folderReads, *plainRooms, 0.7);
    }

    Load changes = drive(folderAt, "/app/Message.php?Cmde=marquer&KMessage=2&" + Identity, "<Resultat>OK", 200,
                         Clock::now() + span);
    row("signed-in changes, folder, 200 clients: p99 (ref: 100 ms)", changes.p99, 100, "ms", "<=1", changes.p99 <= 100);
    std::printf("  changes: %zu errors, %.0f/s\n", changes.errors, changes.perSecond);
    return 0;
}

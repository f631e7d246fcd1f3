// Password guessing against pupitre-service over loopback, on the data folder.
//
// 1. Guesses checked per second: threads send wrong guesses for one member for a fixed time;
//    the log tells the guesses that were checked (a hash run) from those held back. The
//    reference in the same run is the check rate of guesses that are never held back (each
//    for a new member, from a new address).
// 2. A legitimate first sign-in during a flood: other members sign in for the first time (a
//    real check, nothing remembered) one after the other, with no flood, then while 64
//    threads send wrong guesses for one member from one address, then for many members from
//    one address. Prints p50, p99 and the largest latency, and the sign-ins not accepted.
// 3. A refusal for a wrong password, an unknown member and a broken identity record: the same
//    answer after about the same time.
//
//   build/bench/pupitre-bench-service_guessing [--seconds=10] [--threads=64] [--members=12]
#include "support/KeptConnection.h"
#include "support/ServiceProcess.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using pupitre::test::ServiceProcess;

std::string call(const std::string& member, const std::string& pseudo, const std::string& password, std::size_t n) {
    return "/app/Membre.php?Cmde=getInfo&KMembre=" + member + "&Pseudo=" + pseudo + "&MDP=" + password +
           "&var=" + std::to_string(n);
}

// One kept-alive connection from a loopback address of its own.
class Client {
public:
    Client(const asio::ip::tcp::endpoint& service, const std::string& from) : connection_(service, {.from = from, .receiveBoundSeconds = 30, .bodyLimit = std::nullopt}) {}

    // The answer's body, "" when none came (with `status` 0).
    std::string get(const std::string& target, int& status) {
        http::request<http::empty_body> request{http::verb::get, target, 11};
        request.set(http::field::host, "127.0.0.1");
        request.keep_alive(true);
        auto response = connection_.exchange(request);
        status = response ? int(response->result_int()) : 0;
        return response ? std::move(response->body()) : std::string();
    }

private:
    pupitre::bench::KeptConnection connection_;
};

std::string loopback(std::size_t n) {
    return "127.0." + std::to_string(1 + n / 250) + "." + std::to_string(2 + n % 250);
}

// Refusals in the log since `from` lines: checked ones and held-back ones.
std::pair<std::size_t, std::size_t> refusals(const ServiceProcess& service, qsizetype& from) {
    QStringList lines = service.logText().split('\n', Qt::SkipEmptyParts);
    std::size_t checked = 0, held = 0;
    for (qsizetype i = from; i < lines.size(); ++i) {
        QJsonObject line = QJsonDocument::fromJson(lines[i].toUtf8()).object();
        if (line.value("msg").toString() != "MsgErrIdentification") continue;
        if (line.value("note").toString().startsWith("sign-in held back")) ++held;
        else ++checked;
    }
    from = lines.size();
    return {checked, held};
}

// Guesses from `threads` threads for `span`, each made by `guess(thread, n)` from `from(thread, n)`.
void flood(const asio::ip::tcp::endpoint& service, std::size_t threads, std::chrono::seconds span,
           const std::function<std::string(std::size_t, std::size_t)>& guess,
           const std::function<std::string(std::size_t, std::size_t)>& from, std::atomic<bool>* stop = nullptr) {
    std::vector<std::thread> running;
    Clock::time_point end = Clock::now() + span;
    for (std::size_t t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::string address = from(t, 0);
            auto client = std::make_unique<Client>(service, address);
            for (std::size_t n = 0; Clock::now() < end && !(stop && *stop); ++n) {
                if (from(t, n) != address) client = std::make_unique<Client>(service, address = from(t, n));
                int status = 0;
                client->get(guess(t, n), status);
            }
        });
    for (std::thread& thread : running) thread.join();
}

struct Latencies {
    std::vector<double> ms;
    std::size_t refused = 0;
    double at(double share) const {
        if (ms.empty()) return 0;
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::min(sorted.size() - 1, std::size_t(share * double(sorted.size())))];
    }
};

// Each member's first sign-in, one after the other, from 127.0.0.1.
Latencies firstSignIns(const asio::ip::tcp::endpoint& service, const std::vector<std::string>& members) {
    Latencies result;
    for (const std::string& member : members) {
        Client client(service, "127.0.0.1");
        Clock::time_point sent = Clock::now();
        int status = 0;
        std::string body = client.get(call(member, "m" + member, "pw-" + member, 1), status);
        result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (status != 200 || body.find("<Pseudo>m" + member + "</Pseudo>") == std::string::npos) ++result.refused;
    }
    return result;
}

bool addMembers(ServiceProcess& service, std::size_t first, std::size_t count, std::vector<std::string>& added) {
    QByteArray profile = service.readDataFile("1001/profil.xml");
    for (std::size_t i = first; i < first + count; ++i) {
        std::string key = std::to_string(i);
        QByteArray own = profile;
        own.replace("<KMembre>1001</KMembre>", QByteArray::fromStdString("<KMembre>" + key + "</KMembre>"));
        own.replace("<Pseudo>demo</Pseudo>", QByteArray::fromStdString("<Pseudo>m" + key + "</Pseudo>"));
        if (!service.writeDataFile(QString::fromStdString(key + "/profil.xml"), own)) return false;
        if (service.setPassword(QString::fromStdString(key), QByteArray::fromStdString("pw-" + key)) != 0) return false;
        added.push_back(key);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long seconds = 10;
    std::size_t threads = 64, members = 12;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) seconds = std::stol(arg.substr(10));
        else if (arg.rfind("--threads=", 0) == 0) threads = std::stoul(arg.substr(10));
        else if (arg.rfind("--members=", 0) == 0) members = std::stoul(arg.substr(10));
        else if (arg.rfind("--benchmark", 0) != 0) { // ./run bench passes Google Benchmark's options on
            std::fprintf(stderr, "usage: %s [--seconds=10] [--threads=64] [--members=12]\n", argv[0]);
            return 2;
        }
    }
    std::chrono::seconds span(seconds);
    ServiceProcess service(pupitre::test::Backend::Folder);
    if (!service.start()) {
        std::fprintf(stderr, "pupitre-service did not start: %s\n", service.failure().toLocal8Bit().constData());
        return 1;
    }
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), quint16(QUrl(service.baseUrl()).port()));
    qsizetype logged = 0;
    refusals(service, logged);

    // 1. Checked guesses per second.
    std::atomic<std::size_t> fresh{0};
    flood(endpoint, 8, span, [&](std::size_t, std::size_t) {
        std::size_t n = fresh++;
        return call("g" + std::to_string(n), "x", "guess", n);
    }, [&](std::size_t t, std::size_t n) { return loopback(1000 + (t * 100000 + n) % 5000); });
    auto [referenceChecked, referenceHeld] = refusals(service, logged);
    flood(endpoint, 8, span, [](std::size_t t, std::size_t n) {
        return call("1001", "demo", "guess-" + std::to_string(t) + "-" + std::to_string(n), n);
    }, [](std::size_t t, std::size_t) { return loopback(t); });
    auto [oneChecked, oneHeld] = refusals(service, logged);
    double referenceRate = double(referenceChecked) / double(seconds);
    double oneRate = double(oneChecked) / double(seconds);
    std::printf("guesses checked per second, %ld s, 8 threads\n", seconds);
    std::printf("  never held back (new member, new address each): %8.2f /s  (%zu checked, %zu held back)\n",
                referenceRate, referenceChecked, referenceHeld);
    std::printf("  one member:                                     %8.2f /s  (%zu checked, %zu held back)  = %.4f of the reference\n",
                oneRate, oneChecked, oneHeld, referenceRate > 0 ? oneRate / referenceRate : 0.0);

    // 2. First sign-ins alone and during floods.
    std::vector<std::string> quiet, oneMember, manyMembers;
    if (!addMembers(service, 3000, members, quiet) || !addMembers(service, 4000, members, oneMember) ||
        !addMembers(service, 5000, members, manyMembers)) {
        std::fprintf(stderr, "cannot add the members\n");
        return 1;
    }
    auto report = [](const char* what, const Latencies& l, const Latencies& reference) {
        std::printf("  %-44s p50 %7.1f ms  p99 %7.1f ms  max %7.1f ms  (p50 %.2f of alone)  not accepted %zu of %zu\n", what,
                    l.at(0.5), l.at(0.99), l.at(1.0), reference.at(0.5) > 0 ? l.at(0.5) / reference.at(0.5) : 0.0,
                    l.refused, l.ms.size());
    };
    std::printf("a first sign-in of another member, %zu members one after the other\n", members);
    Latencies alone = firstSignIns(endpoint, quiet);
    report("alone", alone, alone);
    for (int kind = 0; kind < 2; ++kind) {
        std::atomic<bool> stop{false};
        std::thread flooding([&] {
            flood(endpoint, threads, std::chrono::seconds(3600), [kind](std::size_t t, std::size_t n) {
                std::string member = kind == 0 ? "1001" : std::to_string(20000 + t * 1000 + n);
                return call(member, "demo", "guess-" + std::to_string(t) + "-" + std::to_string(n), n);
            }, [](std::size_t, std::size_t) { return std::string("127.0.0.2"); }, &stop);
        });
        std::this_thread::sleep_for(std::chrono::seconds(1)); // the flood is under way
        Latencies during = firstSignIns(endpoint, kind == 0 ? oneMember : manyMembers);
        stop = true;
        flooding.join();
        std::string what = std::to_string(threads) + (kind == 0 ? " threads guessing one member" : " threads guessing many members");
        report(what.c_str(), during, alone);
    }

    // 3. How long a refusal takes, by its reason: the answer must not tell them apart.
    std::vector<std::string> wrong, broken;
    if (!addMembers(service, 6000, members, wrong) || !addMembers(service, 7000, members, broken)) return 1;
    for (const std::string& member : broken)
        service.writeDataFile(QString::fromStdString(member + "/identite.xml"), "<Identite><Pseudo>half");
    std::size_t address = 0;
    auto refusal = [&](const std::function<std::string(std::size_t)>& target) {
        Latencies result;
        for (std::size_t i = 0; i < members; ++i) {
            Client client(endpoint, loopback(8000 + address++)); // no address is held back
            Clock::time_point sent = Clock::now();
            int status = 0;
            std::string body = client.get(target(i), status);
            result.ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            if (body.find("MsgErrIdentification") == std::string::npos) ++result.refused;
        }
        return result;
    };
    Latencies wrongPassword = refusal([&](std::size_t i) { return call(wrong[i], "m" + wrong[i], "not-it", i); });
    Latencies unknownMember = refusal([&](std::size_t i) { return call(std::to_string(8000 + i), "x", "not-it", i); });
    Latencies brokenRecord = refusal([&](std::size_t i) { return call(broken[i], "m" + broken[i], "pw-" + broken[i], i); });
    std::printf("a refusal, by its reason, %zu each (not accepted = not the usual refusal)\n", members);
    report("wrong password", wrongPassword, wrongPassword);
    report("unknown member", unknownMember, wrongPassword);
    report("broken identity record", brokenRecord, wrongPassword);
    return 0;
}

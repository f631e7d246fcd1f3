// The web configurator's JSON API under load, over loopback, on the data folder or PostgreSQL.
//
// 1. The whole home (GET /api/home) of the demo member read by 50 signed-in sessions at once,
//    each on a kept-alive connection of its own; the reference in the same run is the panel's
//    room list (Salle.php, identity remembered) read the same way.
// 2. Changes: one session renames a room again and again (PUT with If-Match), alone and while
//    the 50 sessions read the home.
// Prints p50, p99 and the largest latency in milliseconds, and the p99 ratios.
//
//   build/bench/pupitre-bench-service_api [--seconds=5] [--sessions=50] [--db]
#include "support/KeptConnection.h"
#include "support/ServiceProcess.h"

#include <QCoreApplication>
#include <QUrl>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <nlohmann/json.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using Clock = std::chrono::steady_clock;
using pupitre::test::Backend;
using pupitre::test::ServiceProcess;

// A status of 0 means that no response was received, which is what send tests before trying again.
struct Answer {
    int status = 0;
    std::string body;
    std::string setCookie;
    std::string etag;
};

// One kept-alive connection, as a page of the service talks to it.
class Client {
public:
    Client(const asio::ip::tcp::endpoint& service, std::string host) : connection_(service), host_(std::move(host)) {}

    // Once more on a new connection when the service closed the kept one (it serves a bounded
    // number of requests on each).
    Answer send(http::verb method, const std::string& target, const std::string& body = "", const std::string& ifMatch = "") {
        // Only a missing response leads to a second try; an HTTP error goes back to the caller as
        // it is. Callers time the whole call, so a latency includes the new connection when there
        // was one.
        Answer answer = sendOnce(method, target, body, ifMatch);
        if (answer.status == 0) answer = sendOnce(method, target, body, ifMatch);
        return answer;
    }

    Answer sendOnce(http::verb method, const std::string& target, const std::string& body, const std::string& ifMatch) {
        http::request<http::string_body> request{method, target, 11};
        request.set(http::field::host, host_);
        request.set("Origin", "http://" + host_);
        if (!cookie.empty()) request.set(http::field::cookie, "pupitre_session=" + cookie);
        if (!csrf.empty()) request.set("X-CSRF-Token", csrf);
        // The quotes removed from the ETag when the answer was read are put back here, so callers
        // handle the bare value.
        if (!ifMatch.empty()) request.set(http::field::if_match, "\"" + ifMatch + "\"");
        if (!body.empty()) request.set(http::field::content_type, "application/json");
        request.body() = body;
        // This derives Content-Length from the body, so it has to follow the assignment of the
        // body.
        request.prepare_payload();
        request.keep_alive(true);
        Answer answer;
        auto response = connection_.exchange(request);
        if (!response) return answer;
        answer.status = int(response->result_int());
        answer.body = std::move(response->body());
        answer.setCookie = std::string((*response)[http::field::set_cookie]);
        std::string tag((*response)[http::field::etag]);
        // Drops the first and last characters, the quotes: a tag received as "7" with its quotes
        // is kept as 7.
        answer.etag = tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : tag;
        return answer;
    }

    bool signIn() {
        Answer answer = send(http::verb::post, "/api/session", R"({"member":"1001","user":"demo","password":"demo-pupitre"})");
        std::string prefix = "pupitre_session=";
        if (answer.status != 200 || answer.setCookie.compare(0, prefix.size(), prefix) != 0) return false;
        // Keeps what lies between the prefix and the first semicolon. With pupitre_session=abc;
        // Path=/ the prefix is 16 characters and the semicolon is at 19, so 3 characters remain:
        // abc. With no semicolon, the count is larger than the text and substr takes the rest.
        cookie = answer.setCookie.substr(prefix.size(), answer.setCookie.find(';') - prefix.size());
        csrf = nlohmann::json::parse(answer.body).value("csrf", "");
        return true;
    }

    // Both values stay empty until signIn succeeds, and sendOnce leaves out the matching header
    // while one is empty.
    std::string cookie;
    std::string csrf;

private:
    pupitre::bench::KeptConnection connection_;
    std::string host_;
};

// The mutex guards the samples and the failure count while reader threads add to them. The methods
// at and print take no lock, and at sorts the samples in place, so call them only once the threads
// adding to this object have been joined.
struct Latencies {
    std::mutex mutex;
    std::vector<double> ms;
    std::size_t failed = 0;
    void add(double value) {
        std::lock_guard lock(mutex);
        ms.push_back(value);
    }
    double at(double share) {
        if (ms.empty()) return 0;
        std::sort(ms.begin(), ms.end());
        // The index is the truncated product, held to the last sample: with 150 samples, a share
        // of 0.99 gives 148.5, so index 148, the 149th smallest.
        return ms[std::min(ms.size() - 1, std::size_t(share * double(ms.size())))];
    }
    void print(const char* what) {
        std::printf("%-48s %7zu requests  p50 %7.2f ms  p99 %7.2f ms  max %7.2f ms  failed %zu\n", what, ms.size(), at(0.5),
                    at(0.99), ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()), failed);
    }
};

double elapsedMs(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

// `sessions` readers of `target` for `span`, each on a connection of its own.
void readers(std::vector<std::unique_ptr<Client>>& clients, const std::string& target, std::chrono::seconds span,
             Latencies& latencies) {
    std::vector<std::thread> running;
    Clock::time_point end = Clock::now() + span;
    // Each thread has a client to itself, so requests need no lock. The pointer is copied into the
    // lambda because the loop variable moves on to the next client while the thread runs.
    for (auto& client : clients)
        running.emplace_back([&, c = client.get()] {
            // A session sends its next request only after the previous answer, so the load adapts
            // to the service's speed. The end is checked before sending, so a last request may
            // finish after it.
            while (Clock::now() < end) {
                Clock::time_point sent = Clock::now();
                Answer answer = c->send(http::verb::get, target);
                // A failed request is counted but gives no latency, so the percentiles describe
                // successful answers only.
                if (answer.status != 200) {
                    std::lock_guard lock(latencies.mutex);
                    ++latencies.failed;
                    continue;
                }
                latencies.add(elapsedMs(sent));
            }
        });
    // The threads hold references to the end time, the target and the latencies, so they must
    // finish before this function returns.
    for (std::thread& thread : running) thread.join();
}

void changes(Client& client, std::chrono::seconds span, Latencies& latencies) {
    // The first PUT needs a current revision for If-Match. Each successful PUT then supplies the
    // tag for the next one.
    std::string revision = client.send(http::verb::get, "/api/rooms/1").etag;
    Clock::time_point end = Clock::now() + span;
    for (int n = 0; Clock::now() < end; ++n) {
        // The number changes at every turn, so each PUT carries a name different from the one
        // before.
        std::string body = nlohmann::json{{"LElement", "Salon " + std::to_string(n)}}.dump();
        Clock::time_point sent = Clock::now();
        Answer answer = client.send(http::verb::put, "/api/rooms/1", body, revision);
        if (answer.status != 200) {
            ++latencies.failed;
            // Reading the revision again lets the loop go on after a refused change instead of
            // repeating a stale tag. This read is not part of any latency.
            revision = client.send(http::verb::get, "/api/rooms/1").etag;
            continue;
        }
        latencies.add(elapsedMs(sent));
        revision = answer.etag;
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int seconds = 5;
    std::size_t sessions = 50;
    bool database = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.rfind("--seconds=", 0) == 0) seconds = std::stoi(arg.substr(10));
        else if (arg.rfind("--sessions=", 0) == 0) sessions = std::size_t(std::stoul(arg.substr(11)));
        else if (arg == "--db") database = true;
    }
    ServiceProcess service(database ? Backend::Postgres : Backend::Folder);
    if (!service.start()) {
        std::fprintf(stderr, "the service did not start: %s\n", service.failure().toStdString().c_str());
        return 1;
    }
    QUrl url(service.baseUrl());
    // make_address accepts only a numeric address and does not resolve names, so the base URL must
    // carry an address as its host.
    asio::ip::tcp::endpoint endpoint(asio::ip::make_address(url.host().toStdString()), quint16(url.port()));
    std::string host = url.host().toStdString() + ":" + std::to_string(url.port());
    std::vector<std::unique_ptr<Client>> clients;
    // All sessions sign in before the first measure, which keeps sign-in out of the latencies. The
    // same clients then serve every reading round.
    for (std::size_t i = 0; i < sessions; ++i) {
        clients.push_back(std::make_unique<Client>(endpoint, host));
        if (!clients.back()->signIn()) {
            std::fprintf(stderr, "sign-in %zu refused\n", i);
            return 1;
        }
    }
    std::printf("store: %s, %zu sessions, %d s per measure\n", database ? "PostgreSQL" : "data folder", sessions, seconds);
    std::string identity = "&KMembre=1001&Pseudo=demo&MDP=demo-pupitre&var=1";
    Latencies reference, home, alone, busy;
    readers(clients, "/app/Salle.php?Cmde=fgetAll" + identity, std::chrono::seconds(seconds), reference);
    reference.print("panel room list (reference), all at once");
    readers(clients, "/api/home", std::chrono::seconds(seconds), home);
    home.print("GET /api/home, all at once");
    // The writer has its own connection and session, so its changes never wait behind a reader's
    // request.
    Client writer(endpoint, host);
    writer.signIn();
    changes(writer, std::chrono::seconds(seconds), alone);
    alone.print("PUT /api/rooms/1 alone");
    // While this thread runs, the clients belong to it and the main thread uses only the writer.
    // Its latencies are local and are printed once its readers have been joined.
    std::thread reading([&] {
        Latencies during;
        readers(clients, "/api/home", std::chrono::seconds(seconds), during);
        during.print("GET /api/home, all at once, during the changes");
    });
    changes(writer, std::chrono::seconds(seconds), busy);
    // Joining here keeps the service running until the last reader has finished, since it is
    // stopped further down.
    reading.join();
    busy.print("PUT /api/rooms/1 while the sessions read");
    // A measure without a successful request has a p99 of 0, so the divisor is held to at least
    // 0.001. A home p99 of 30 ms against a reference of 10 ms prints 3.00.
    std::printf("p99 ratio home / reference: %.2f\n", home.at(0.99) / std::max(0.001, reference.at(0.99)));
    std::printf("p99 ratio change while reading / alone: %.2f\n", busy.at(0.99) / std::max(0.001, alone.at(0.99)));
    service.stop();
    return 0;
}

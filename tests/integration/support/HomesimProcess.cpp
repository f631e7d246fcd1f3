/*
 * Runs the simulated home as a child process, so that a test can see what its devices received and
 * steer them. start() writes the configuration, launches the program through PeerProcess and loads
 * the ports file, which device(), host(), port() and control() then look things up in. What the
 * devices saw comes back through the log file: log() appends newly completed lines to lines_, and
 * received() and both wait functions go through it. Commands go the other way, as HTTP posts to
 * the control port.
 */
#include "support/HomesimProcess.h"

#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace pupitre::test {

namespace {

// Lets the loop run for a short while: events of the test (sockets, replies) keep flowing.
void processEventsFor(std::chrono::milliseconds slice) {
    // A nested loop rather than a sleep: the reply that control() polls for can only finish if
    // this thread keeps delivering events.
    QEventLoop loop;
    QTimer::singleShot(slice, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

HomesimProcess::HomesimProcess(nlohmann::json config) : config_(std::move(config)) {}

HomesimProcess::~HomesimProcess() { stop(); }

QString HomesimProcess::program() { return PeerProcess::built("tools/homesim/pupitre-homesim"); }

bool HomesimProcess::start(std::chrono::milliseconds timeout) {
    if (!folder_.isValid()) return false;
    QString configPath = folder_.filePath("homesim.json");
    QFile configFile(configPath);
    QByteArray text = QByteArray::fromStdString(config_.dump(2));
    if (!configFile.open(QIODevice::WriteOnly) || configFile.write(text) != text.size()) return false;
    // Closing flushes QFile's buffer, so the child finds the whole text when it opens the file.
    configFile.close();
    process_ = std::make_unique<PeerProcess>(
        program(), QStringList{"--config", configPath, "--log", logPath(), "--ports", portsPath()});
    // The first output line must be exactly this one; only after it is the ports file read.
    if (!process_->start(timeout) || process_->firstLine() != "homesim ready") return false;
    QFile portsFile(portsPath());
    if (!portsFile.open(QIODevice::ReadOnly)) return false;
    // With exceptions off, malformed JSON gives a discarded value, which is not an object, so
    // start() returns false instead of throwing.
    ports_ = nlohmann::json::parse(portsFile.readAll().toStdString(), nullptr, false);
    return ports_.is_object();
}

int HomesimProcess::stop() {
    if (!process_) return -1;
    return process_->stop();
}

nlohmann::json HomesimProcess::device(const std::string& name) const {
    // The checks must come first: operator[] on a const JSON object with a missing key is
    // undefined. An unknown name gives an empty object, from which host() falls back to "" and
    // port() to 0.
    if (!ports_.contains("devices") || !ports_["devices"].contains(name)) return nlohmann::json::object();
    return ports_["devices"][name];
}

std::string HomesimProcess::host(const std::string& name) const {
    return device(name).value("host", std::string());
}

int HomesimProcess::port(const std::string& name) const { return device(name).value("port", 0); }

// The returned reference is to lines_ itself, which a later call may extend, so references to its
// elements should not be kept across calls.
const std::vector<nlohmann::json>& HomesimProcess::log() {
    QFile file(logPath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(logOffset_)) return lines_;
    QByteArray fresh = file.readAll();
    // Only whole lines are taken; a line being written is read next time.
    qsizetype end = fresh.lastIndexOf('\n');
    if (end < 0) return lines_;
    // With fresh holding {"a":1}, a newline and the start of another line, end is 7 and the offset
    // moves by 8, to the first byte of the unfinished line.
    logOffset_ += end + 1;
    for (const QByteArray& line : fresh.left(end).split('\n')) {
        nlohmann::json parsed = nlohmann::json::parse(line.toStdString(), nullptr, false);
        // A complete line that is not JSON is dropped for good, since the offset is already past
        // it.
        if (!parsed.is_discarded()) lines_.push_back(std::move(parsed));
    }
    return lines_;
}

std::vector<nlohmann::json> HomesimProcess::received(const std::string& device) {
    std::vector<nlohmann::json> lines;
    for (const nlohmann::json& line : log())
        if (line.value("device", "") == device && line.value("event", "") == "receive")
            lines.push_back(line);
    return lines;
}

bool HomesimProcess::waitUntil(const std::function<bool(const std::vector<nlohmann::json>&)>& holds,
                               std::chrono::milliseconds timeout) {
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function. The log is read again at each check.
    return test::waitUntil([&] { return holds(log()); }, timeout);
}

bool HomesimProcess::waitForReceived(const std::string& device, std::size_t count,
                                     std::chrono::milliseconds timeout) {
    // The count is a total since the start, not of new lines, so a second wait must ask for a
    // higher number.
    return waitUntil([&](const std::vector<nlohmann::json>&) { return received(device).size() >= count; },
                     timeout);
}

int HomesimProcess::control(const std::string& action, const std::string& device,
                            const std::string& body, const char* countKey) {
    if (!ports_.contains("control")) return -1;
    QUrl url;
    url.setScheme("http");
    url.setHost(QString::fromStdString(ports_["control"].value("host", "127.0.0.1")));
    url.setPort(ports_["control"].value("port", 0));
    url.setPath(QString::fromStdString("/" + action));
    QUrlQuery query;
    query.addQueryItem("device", QString::fromStdString(device));
    url.setQuery(query);
    QNetworkAccessManager network;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "text/plain");
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body));
    QDeadlineTimer deadline(std::chrono::seconds(5));
    while (!reply->isFinished() && !deadline.hasExpired()) processEventsFor(std::chrono::milliseconds(10));
    // Stays -1 on a timeout, a network error, or an answer without an integer under countKey.
    int count = -1;
    if (reply->isFinished() && reply->error() == QNetworkReply::NoError) {
        nlohmann::json answer = nlohmann::json::parse(reply->readAll().toStdString(), nullptr, false);
        if (answer.is_object() && answer.contains(countKey) && answer[countKey].is_number_integer())
            count = answer[countKey].get<int>();
    }
    reply->abort();
    reply->deleteLater();
    return count;
}

int HomesimProcess::emitLearned(const std::string& device, const std::string& code) {
    return control("emit", device, code, "clients");
}

int HomesimProcess::dropConnections(const std::string& device) {
    return control("drop", device, "", "closed");
}

} // namespace pupitre::test

/*
 * Serves a small HTTP interface through which tests act on simulated devices. A request is checked
 * for method and path, its device is looked up by name through the function given at construction,
 * and the action is passed to that device. An empty result from the device means its kind does not
 * support the action, which becomes a 409 and not a 404.
 */
#include "ControlServer.h"

#include "HttpAnswer.h"

#include <QUrlQuery>

namespace pupitre::homesim {

namespace {

// Removes every trailing CR and LF, so "code\r\n\n" becomes "code"; those inside the code stay.
QByteArray withoutLineEnd(QByteArray code) {
    while (code.endsWith('\r') || code.endsWith('\n')) code.chop(1);
    return code;
}

} // namespace

ControlServer::ControlServer(FindDevice findDevice) : findDevice_(std::move(findDevice)) {}

bool ControlServer::start(const QHostAddress& host, quint16 port, std::string& error) {
    // Kept for ports(), which reports the address after the start.
    host_ = host;
    // The handler captures this object, which owns the endpoint and so must stay in place while it
    // serves.
    endpoint_ = std::make_unique<HttpEndpoint>(
        [this](const QHttpServerRequest& request, QTcpSocket&, QHttpServerResponder&& responder) {
            serve(request, std::move(responder));
        });
    if (!endpoint_->listenOn(host, port, error)) {
        error = "control port: " + error;
        return false;
    }
    return true;
}

nlohmann::json ControlServer::ports() const {
    // The port reads 0 until the endpoint has been created.
    return {{"host", host_.toString().toStdString()}, {"port", endpoint_ ? endpoint_->port() : 0}};
}

void ControlServer::serve(const QHttpServerRequest& request, QHttpServerResponder&& responder) {
    std::string path = request.url().path().toStdString();
    std::string deviceName =
        QUrlQuery(request.url()).queryItemValue("device", QUrl::FullyDecoded).toStdString();
    HttpAnswer reply;
    Device* device = findDevice_(deviceName);
    // The route is judged before the device, so a wrong path gets the usage message even when the
    // name is unknown too.
    if (request.method() != QHttpServerRequest::Method::Post || (path != "/emit" && path != "/drop" && path != "/silent")) {
        reply = HttpAnswer::json(404, {{"error", "POST /emit, /drop or /silent with ?device=NAME"}});
    } else if (!device) {
        reply = HttpAnswer::json(404, {{"error", "no device named \"" + deviceName + "\""}});
    } else if (path == "/emit") {
        // A trailing end of line in the body is not part of the code: exactly one CR follows it.
        std::optional<int> clients = device->emitLearned(withoutLineEnd(request.body()));
        // No connected client is still a success, answered as 200 with a count of 0.
        reply = clients ? HttpAnswer::json(200, {{"clients", *clients}})
                        : HttpAnswer::json(409, {{"error", "\"" + deviceName + "\" has no IR learner"}});
    } else if (path == "/silent") {
        // Only on=0 ends the silence; a request without "on" gives an empty value and turns it on.
        bool on = QUrlQuery(request.url()).queryItemValue("on") != "0";
        reply = device->setSilent(on) ? HttpAnswer::json(200, {{"silent", on}})
                                      : HttpAnswer::json(409, {{"error", "\"" + deviceName + "\" cannot be silenced"}});
    } else {
        // Only /drop can reach this branch, as the first test let just three paths through.
        std::optional<int> closed = device->dropConnections();
        reply = closed ? HttpAnswer::json(200, {{"closed", *closed}})
                       : HttpAnswer::json(409, {{"error", "\"" + deviceName + "\" keeps no connections"}});
    }
    reply.writeTo(responder);
}

} // namespace pupitre::homesim

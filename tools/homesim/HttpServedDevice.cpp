/*
 * Runs the HTTP side common to several kinds of device: listening, logging requests, applying
 * faults and sending what the derived class answers. start() opens either a bare stream port, for
 * a device that refuses or stays silent from the beginning, or an HTTP endpoint whose requests go
 * to serve(). There the request is logged first, and the answer is logged when it has really been
 * written.
 */
#include "HttpServedDevice.h"

#include "RawSession.h"

#include <QUrlQuery>

namespace pupitre::homesim {

std::string HttpServedDevice::methodName(QHttpServerRequest::Method method) {
    using Method = QHttpServerRequest::Method;
    switch (method) {
    case Method::Get: return "GET";
    case Method::Put: return "PUT";
    case Method::Delete: return "DELETE";
    case Method::Post: return "POST";
    case Method::Head: return "HEAD";
    case Method::Options: return "OPTIONS";
    case Method::Patch: return "PATCH";
    case Method::Connect: return "CONNECT";
    case Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

// Gives both a readable and a raw view of the query: "?a=1&a=2" yields "query" with a = "1" and
// "rawQuery" with "a=1&a=2".
DeviceLog::Fields HttpServedDevice::requestFields(const QHttpServerRequest& request) {
    DeviceLog::Fields fields = DeviceLog::Fields::object();
    const QUrl url = request.url();
    fields["method"] = methodName(request.method());
    fields["path"] = url.path(QUrl::FullyDecoded).toStdString();
    DeviceLog::Fields query = DeviceLog::Fields::object();
    for (const auto& [key, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        // Of a repeated key the first value is kept; the raw query shows them all.
        if (!query.contains(key.toStdString())) query[key.toStdString()] = value.toStdString();
    }
    fields["query"] = query;
    fields["rawQuery"] = url.query(QUrl::FullyEncoded).toStdString();
    // Header names are case-insensitive: they are logged in lower case, repeated ones joined.
    DeviceLog::Fields headers = DeviceLog::Fields::object();
    for (const auto& [name, value] : request.headers()) {
        std::string key = DeviceLog::lossyText(name.toLower());
        std::string text = DeviceLog::lossyText(value);
        // A header sent twice, with values "x" and "y", is logged once as "x, y".
        if (headers.contains(key))
            headers[key] = headers[key].get<std::string>() + ", " + text;
        else
            headers[key] = text;
    }
    fields["headers"] = headers;
    fields["body"] = DeviceLog::lossyText(request.body());
    DeviceLog::addBytes(fields, request.body());
    return fields;
}

bool HttpServedDevice::start(std::string& error) {
    // Refused, or accepted and never answered: no HTTP server, the bare port; a silent device
    // logs each reception as it came (the request line, headers and body).
    if (settings_.faults.refusal != Faults::Refusal::None || settings_.faults.silent) {
        SessionFactory logOnly = [](StreamConnection& connection) { return std::make_unique<RawSession>(connection); };
        refusal_ = std::make_unique<StreamPort>(name(), log_, settings_.faults, logOnly);
        if (!refusal_->listen(settings_.host, settings_.port, error)) return false;
        // The port is taken from the listener in both branches, so a configured 0 becomes the
        // number the system chose.
        port_ = refusal_->port();
        return true;
    }
    endpoint_ = std::make_unique<HttpEndpoint>(
        [this](const QHttpServerRequest& request, QTcpSocket& socket, QHttpServerResponder&& responder) {
            serve(request, socket, std::move(responder));
        });
    if (!endpoint_->listenOn(settings_.host, settings_.port, error)) {
        error = "device \"" + name() + "\": " + error;
        return false;
    }
    port_ = endpoint_->port();
    return true;
}

void HttpServedDevice::serve(const QHttpServerRequest& request, QTcpSocket& socket,
                             QHttpServerResponder&& responder) {
    DeviceLog::Fields fields = DeviceLog::Fields::object();
    fields["port"] = port_;
    DeviceLog::merge(fields, requestFields(request));
    // Silence switched on while running comes before the other faults: the request is logged
    // without a status, and answer() is not called.
    if (silent_) {
        fields["silent"] = true;
        log_.write(name(), "receive",
                   socket.peerAddress().toString().toStdString() + ":" + std::to_string(socket.peerPort()), fields);
        // Keeps the responder instead of answering. Switching silence off affects later requests
        // only; those held here stay unanswered.
        unanswered_.push_back(std::move(responder));
        return;
    }
    HttpAnswer reply;
    // With a forced status answer() is skipped, so the request changes nothing in the device and
    // the log lacks the fields its kind would add. The body stays empty.
    if (settings_.faults.httpStatus != 0)
        reply.status = settings_.faults.httpStatus; // the device fails before doing anything
    else
        reply = answer(request, fields);
    fields["status"] = reply.status;
    // Taken as text now, because the callback below may run after the delay and should not depend
    // on the socket.
    std::string peer = socket.peerAddress().toString().toStdString() + ":" +
                       std::to_string(socket.peerPort());
    log_.write(name(), "receive", peer, fields);
    // context_ is a member of the device, so a delayed answer is cancelled when the device is
    // destroyed and the captured this is not used afterwards. A client that leaves during the
    // delay leaves a "receive" entry with no "send".
    HttpAnswer::deliver(std::move(reply), socket, std::move(responder), settings_.faults.delayMs,
                        context_, [this, peer, port = port_](const HttpAnswer& sent) {
                            DeviceLog::Fields answer = DeviceLog::Fields::object();
                            answer["port"] = port;
                            answer["status"] = sent.status;
                            DeviceLog::addBytes(answer, sent.body);
                            log_.write(name(), "send", peer, answer);
                        });
}

// Returns false when the device cannot be switched, true once the new setting holds for the
// requests that follow.
bool HttpServedDevice::setSilent(bool on) {
    // A device that refuses or never answers from the start has no server to silence.
    if (!endpoint_) return false;
    silent_ = on;
    return true;
}

} // namespace pupitre::homesim

/*
 * Builds an HTTP answer and writes it through Qt's responder, at once or after a delay. deliver()
 * is the way in for a device: it calls writeTo(), then the callback, so the callback runs only for
 * an answer that was written.
 */
#include "HttpAnswer.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace pupitre::homesim {

HttpAnswer HttpAnswer::json(int status, const nlohmann::json& document, QByteArray contentType) {
    HttpAnswer reply;
    reply.status = status;
    reply.contentType = std::move(contentType);
    reply.body = QByteArray::fromStdString(document.dump());
    return reply;
}

// The order is that of the wire: status line, headers, then body. Content-Length is computed from
// the body, so it must not be put in headers as well; an empty body gives 0.
void HttpAnswer::writeTo(QHttpServerResponder& responder) const {
    responder.writeStatusLine(QHttpServerResponder::StatusCode(status));
    responder.writeHeader("Content-Type", contentType);
    for (const auto& [name, value] : headers) responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

void HttpAnswer::deliver(HttpAnswer answer, QTcpSocket& socket, QHttpServerResponder&& responder,
                         int delayMs, QObject& context,
                         std::function<void(const HttpAnswer&)> written) {
    if (delayMs <= 0) {
        answer.writeTo(responder);
        written(answer);
        return;
    }
    // The responder writes to the socket only; the socket goes away when the client closes.
    struct Pending {
        QPointer<QTcpSocket> socket;
        QHttpServerResponder responder;
        HttpAnswer answer;
        std::function<void(const HttpAnswer&)> written;
    };
    // The responder can be moved but not copied; shared ownership keeps it alive until the timer
    // fires and leaves the lambda copyable.
    auto pending = std::make_shared<Pending>(
        Pending{&socket, std::move(responder), std::move(answer), std::move(written)});
    QTimer::singleShot(delayMs, Qt::PreciseTimer, &context, [pending] {
        // QPointer turns null if the socket was deleted during the delay; the state check covers
        // one that still exists but is disconnected.
        if (!pending->socket || pending->socket->state() != QAbstractSocket::ConnectedState) return;
        pending->answer.writeTo(pending->responder);
        pending->written(pending->answer);
    });
}

} // namespace pupitre::homesim

/*
 * Sends requests to the service under test and reads its answers back for the tests. `call` builds
 * a relative request from an identity and keys, `get` or `rawGet` sends it, and `parse` and
 * `messageOf` look into the reply. Both ways of sending block the caller until an answer or a time
 * limit, and report trouble in the reply's error or a status of 0 instead of throwing.
 */
#include "service/ServiceClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QUrl>

namespace pupitre::test {

namespace {
// In milliseconds. `rawGet` applies it to connecting and to reading separately, so it can take up
// to 40 seconds.
constexpr int TimeoutMs = 20000;
}

ServiceClient::Reply ServiceClient::get(const QString& relative) {
    Reply result;
    QNetworkRequest request(QUrl::fromEncoded((base_ + relative).toUtf8(), QUrl::StrictMode));
    QNetworkReply* reply = network_.get(request);
    // The reply only progresses while events are processed, so the wait runs the event loop in
    // slices of at most 50 ms.
    QDeadlineTimer deadline(TimeoutMs);
    while (!reply->isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!reply->isFinished()) {
        reply->abort();
        // Set before the general error check below, which leaves a text already there alone.
        result.error = "no answer in time";
    }
    // Without an HTTP answer the attribute is invalid and converts to 0.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (reply->error() != QNetworkReply::NoError && result.error.isEmpty()) result.error = reply->errorString();
    reply->deleteLater();
    return result;
}

ServiceClient::Reply ServiceClient::rawGet(const QByteArray& target) {
    Reply result;
    QUrl base(base_);
    QTcpSocket socket;
    socket.connectToHost(base.host(), quint16(base.port()));
    if (!socket.waitForConnected(TimeoutMs)) {
        result.error = socket.errorString();
        return result;
    }
    // Connection: close makes the end of the stream mark the end of the answer, which the loop
    // below relies on.
    socket.write("GET " + target + " HTTP/1.1\r\nHost: " + base.host().toUtf8() + "\r\nConnection: close\r\n\r\n");
    QByteArray answer;
    QDeadlineTimer deadline(TimeoutMs);
    while (!deadline.hasExpired() && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.waitForReadyRead(100)) answer += socket.readAll();
    }
    // Picks up bytes still buffered when the connection closed.
    answer += socket.readAll();
    // "HTTP/1.1 200 OK" splits so that item 1 is "200"; with no such item the status is 0.
    QList<QByteArray> statusLine = answer.left(answer.indexOf("\r\n")).split(' ');
    result.status = statusLine.value(1).toInt();
    result.body = answer.mid(answer.indexOf("\r\n\r\n") + 4);
    return result;
}

QString ServiceClient::encode(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString ServiceClient::identity(const Identity& who) {
    return "&KMembre=" + encode(who.member) + "&Pseudo=" + encode(who.pseudo) + "&MDP=" + encode(who.password) +
           "&Langue=fr&KSalle=" + encode(who.room) + "&KSkin=" + encode(who.skin) + "&KTerminal=" + encode(who.terminal);
}

QString ServiceClient::call(const QString& endpoint, const QString& command, const std::map<QString, QString>& keys,
                            const Identity& who) {
    QString url = endpoint + "?Cmde=" + command + identity(who);
    // Only the values are encoded; key names go in as given, in the map's sorted order.
    for (const auto& [key, value] : keys) url += "&" + key + "=" + encode(value);
    return url + "&var=1700000000000";
}

bool ServiceClient::parse(const Reply& reply, pugi::xml_document& document) {
    return bool(document.load_buffer(reply.body.constData(), std::size_t(reply.body.size())));
}

// Also "" when the body is not XML, so an empty result alone does not prove success.
std::string ServiceClient::messageOf(const Reply& reply) {
    pugi::xml_document document;
    if (!parse(reply, document)) return {};
    return document.document_element().child("Msg").text().get();
}

} // namespace pupitre::test

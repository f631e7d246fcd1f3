/*
 * Sends HTTP requests to the service as a browser page would and waits for each answer, so that a
 * test can be written as plain steps. The constructor works out the origin, which send puts before
 * each path and, if sendOrigin is set, names in the Origin header. signIn goes through the same
 * sending and, on success, keeps the session cookie and the CSRF token, which later calls to send
 * add by themselves. Signing in therefore comes before requests that need a session.
 */
#include "service/api/ApiClient.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkReply>
#include <QUrl>

namespace pupitre::test {

ApiClient::ApiClient(const QString& serviceUrl) {
    QUrl url(serviceUrl);
    // The URL has to name its port, since port() gives -1 for one without.
    origin = "http://" + url.host().toStdString() + ":" + std::to_string(url.port());
}

ApiClient::Reply ApiClient::send(const std::string& method, const std::string& path, const std::string& body,
                                 const std::string& contentType, std::optional<std::string> ifMatch) {
    QNetworkRequest request(QUrl(QString::fromStdString(origin + path)));
    // Keeps Qt from storing the cookies it receives, so the only session sent is the one held in
    // cookie, which a test can change or clear.
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (sendOrigin) request.setRawHeader("Origin", QByteArray::fromStdString(origin));
    if (!cookie.empty()) request.setRawHeader("Cookie", QByteArray::fromStdString("pupitre_session=" + cookie));
    if (!csrf.empty() && method != "GET") request.setRawHeader("X-CSRF-Token", QByteArray::fromStdString(csrf));
    // Callers pass the bare revision; the quotes an entity tag needs are added here.
    if (ifMatch) request.setRawHeader("If-Match", QByteArray::fromStdString("\"" + *ifMatch + "\""));
    if (!body.empty() || method == "POST" || method == "PUT")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray::fromStdString(contentType));
    QNetworkReply* reply = network_.sendCustomRequest(request, QByteArray::fromStdString(method), QByteArray::fromStdString(body));
    // Events are processed while waiting because the reply advances only through this thread's
    // event loop. After 30 seconds the request is aborted and an unfilled Reply returned.
    QDeadlineTimer deadline(30000);
    while (!reply->isFinished() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    Reply result;
    if (!reply->isFinished()) {
        reply->abort();
        reply->deleteLater();
        return result;
    }
    // Becomes 0 when no HTTP answer came, as with a refused connection.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll().toStdString();
    for (const auto& [name, value] : reply->rawHeaderPairs())
        result.headers[name.toLower().toStdString()] = value.toStdString();
    reply->deleteLater();
    return result;
}

ApiClient::Reply ApiClient::signIn(const std::string& member, const std::string& user, const std::string& password) {
    Reply reply = post("/api/session", Json{{"member", member}, {"user", user}, {"password", password}});
    std::string setCookie = reply.header("set-cookie");
    std::string prefix = "pupitre_session=";
    if (reply.status == 200 && setCookie.compare(0, prefix.size(), prefix) == 0) {
        // The prefix is 16 characters long: in "pupitre_session=abc; Path=/" the semicolon is at
        // 19, which leaves 3 characters, "abc". Without a semicolon the rest of the header is
        // taken. A failed sign-in does not get here and leaves the earlier session as it was.
        cookie = setCookie.substr(prefix.size(), setCookie.find(';') - prefix.size());
        csrf = reply.json().value("csrf", "");
    }
    return reply;
}

} // namespace pupitre::test

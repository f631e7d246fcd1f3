/*
 * Sends an HTTP request and blocks on a local event loop until the reply finishes or the time runs
 * out, so a test can read the answer as a plain return value.
 */
#include "homesim/HttpClient.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace pupitre::test {

QString HttpClient::urlOf(const std::string& host, int port, const QString& pathAndQuery) {
    return "http://" + QString::fromStdString(host) + ":" + QString::number(port) + pathAndQuery;
}

HttpClient::Answer HttpClient::send(const QByteArray& method, const QString& url, const QByteArray& body,
                                    const QList<QPair<QByteArray, QByteArray>>& headers,
                                    std::chrono::milliseconds timeout) {
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : headers) request.setRawHeader(name, value);
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    // A reply that has already finished would not signal it again, and the loop would then run
    // until the timer fires.
    if (!reply->isFinished()) loop.exec();
    Answer answer;
    // After a timeout this block is skipped, so the answer keeps status 0 and an empty body.
    if (reply->isFinished()) {
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        answer.headers = reply->rawHeaderPairs();
    }
    reply->abort();
    reply->deleteLater();
    return answer;
}

} // namespace pupitre::test

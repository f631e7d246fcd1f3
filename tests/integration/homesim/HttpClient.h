#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

#include <chrono>
#include <string>

namespace pupitre::test {

// Plain HTTP requests to a simulated device, waiting (bounded) on the loop for the answer.
class HttpClient {
public:
    struct Answer {
        int status = 0; // 0: no answer (connection failed or timed out)
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    Answer send(const QByteArray& method, const QString& url, const QByteArray& body = {},
                const QList<QPair<QByteArray, QByteArray>>& headers = {},
                std::chrono::milliseconds timeout = std::chrono::seconds(5));

    static QString urlOf(const std::string& host, int port, const QString& pathAndQuery);

private:
    QNetworkAccessManager network_;
};

} // namespace pupitre::test

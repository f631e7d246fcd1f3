#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QtHttpServer/QHttpServerResponder>

#include <nlohmann/json.hpp>

#include <functional>
#include <utility>
#include <vector>

namespace pupitre::homesim {

// What an HTTP device answers to one request.
struct HttpAnswer {
    int status = 200;
    QByteArray contentType = "text/plain";
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // A JSON document as the whole answer.
    static HttpAnswer json(int status, const nlohmann::json& document, QByteArray contentType = "application/json");

    // Writes it now, or after delayMs of real time; dropped when the client has gone by then
    // or when the context is destroyed first.
    // Once it is written, `written` is called (to log it).
    static void deliver(HttpAnswer answer, QTcpSocket& socket, QHttpServerResponder&& responder,
                        int delayMs, QObject& context, std::function<void(const HttpAnswer&)> written);

    void writeTo(QHttpServerResponder& responder) const;
};

} // namespace pupitre::homesim

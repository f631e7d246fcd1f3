/*
 * Carries one HTTP request over a socket of its own and turns the answer into an HttpResult. The
 * request bytes are built at construction, written when the connection is ready, and the incoming
 * bytes are fed to a Beast parser until it is done, fails or the peer closes. Success and failure
 * both stop the socket and timer before reporting through finished_. The over_ flag, set by that
 * stop, makes later events do nothing. Traffic in either direction restarts the idle timer.
 */
#include "platform/qt/QtOnceExchange.h"

#include "platform/qt/QtHttp.h"

#include <QSslSocket>
#include <QTcpSocket>

#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace pupitre {

namespace beast_http = boost::beast::http;

namespace {

// Far above any real head, far below what would matter for memory.
constexpr std::uint32_t HeaderLimit = 64 * 1024;

std::string base64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

// A header present with an empty value counts as absent.
bool hasHeader(const HttpRequest& request, const char* name) { return !request.header(name).empty(); }

std::string describeSocketError(QAbstractSocket::SocketError error) {
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return "connection refused";
    case QAbstractSocket::HostNotFoundError:
        return "host not found";
    case QAbstractSocket::RemoteHostClosedError:
        return "connection closed by the server";
    case QAbstractSocket::SocketTimeoutError:
        return "no data within the idle timeout";
    case QAbstractSocket::SslHandshakeFailedError:
        return "TLS handshake failed";
    case QAbstractSocket::NetworkError:
        return "network unreachable";
    default:
        return "network error " + std::to_string(int(error));
    }
}

} // namespace

// Defined here so that the Beast types stay out of the header.
struct QtOnceExchange::Parser {
    beast_http::response_parser<beast_http::string_body> parser;
};

QtOnceExchange::QtOnceExchange(const HttpRequest& request, const QUrl& url, Http::Callback done,
                               std::function<void(const HttpResult&)> finished)
    : request_(requestBytes(request, url)), url_(url), limit_(request.bodyLimit()),
      idleMs_(request.idleTimeoutMs > 0 ? request.idleTimeoutMs : QtHttp::DefaultIdleTimeoutMs),
      progress_(request.progress), done_(std::move(done)), finished_(std::move(finished)),
      parser_(std::make_unique<Parser>()) {
    parser_->parser.header_limit(HeaderLimit);
    // A longer body makes the parser return body_limit, which readAvailable() turns into the error
    // for the caller.
    parser_->parser.body_limit(std::uint64_t(limit_));
    // Lets one put() read on from the head into the body instead of stopping after the head.
    parser_->parser.eager(true);
    idle_.setSingleShot(true);
    idle_.setInterval(idleMs_);
    QObject::connect(&idle_, &QTimer::timeout, &context_, [this] { fail("no data within the idle timeout", true); });
}

// Defined where Parser is complete, as the unique_ptr needs in order to delete it.
QtOnceExchange::~QtOnceExchange() { stop(); }

std::string QtOnceExchange::requestBytes(const HttpRequest& request, const QUrl& url) {
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty()) target = "/";
    if (url.hasQuery()) target += "?" + url.query(QUrl::FullyEncoded).toUtf8();
    // User information is kept out of Host; it goes into the Authorization header below, unless
    // the request brings its own.
    const QByteArray host = url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toUtf8();
    std::string head = request.method + " " + target.toStdString() + " HTTP/1.1\r\nHost: " + host.toStdString() +
                       "\r\nConnection: close\r\n";
    if (!url.userName().isEmpty() && !hasHeader(request, "Authorization"))
        head += "Authorization: Basic " +
                base64((url.userName(QUrl::FullyDecoded) + ":" + url.password(QUrl::FullyDecoded)).toUtf8()) + "\r\n";
    // Copied as they stand: QtHttp::send has already refused names that are not tokens and values
    // with line breaks or NUL.
    for (const auto& [name, value] : request.headers) head += name + ": " + value + "\r\n";
    // An empty POST or PUT still announces a length of 0, so the server knows that no body
    // follows; a GET without a body announces nothing.
    if (!request.body.empty() || request.method == "POST" || request.method == "PUT")
        head += "Content-Length: " + std::to_string(request.body.size()) + "\r\n";
    return head + "\r\n" + request.body;
}

void QtOnceExchange::start() {
    const bool secure = url_.scheme().compare("https", Qt::CaseInsensitive) == 0;
    const quint16 port = quint16(url_.port(secure ? 443 : 80));
    QAbstractSocket* socket = secure ? static_cast<QAbstractSocket*>(new QSslSocket) : new QTcpSocket;
    socket_ = socket;
    // The signals are connected before the connection is attempted, and all to context_, so that
    // stop() can cut them with one disconnect.
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &context_,
                     [this](QAbstractSocket::SocketError error) { socketError(error); });
    QObject::connect(socket, &QIODevice::readyRead, &context_, [this] { readAvailable(); });
    QObject::connect(socket, &QAbstractSocket::disconnected, &context_, [this] { peerClosed(); });
    QObject::connect(socket, &QIODevice::bytesWritten, &context_, [this] { idle_.start(); });
    // Started before connecting, so name lookup, connection and TLS handshake fall under the idle
    // limit too.
    idle_.start();
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        // With TLS the request waits for the end of the handshake, not just for the TCP
        // connection.
        QObject::connect(tls, &QSslSocket::encrypted, &context_, [this] { connected(); });
        tls->connectToHostEncrypted(url_.host(), port);
    } else {
        QObject::connect(socket, &QAbstractSocket::connected, &context_, [this] { connected(); });
        socket->connectToHost(url_.host(), port);
    }
}

void QtOnceExchange::connected() {
    idle_.start();
    // The one write of this request: whatever happens to the connection later, it is not
    // written again.
    const qint64 written = socket_->write(request_.data(), qint64(request_.size()));
    if (written != qint64(request_.size())) fail("the request could not be written");
}

void QtOnceExchange::readAvailable() {
    if (over_) return;
    idle_.start();
    const QByteArray bytes = socket_->readAll();
    input_.append(bytes.constData(), std::size_t(bytes.size()));
    auto& parser = parser_->parser;
    // Bytes the parser cannot use yet stay in input_. If a read ends in the middle of a header
    // line, put() asks for more and the next read is appended to that rest.
    while (!input_.empty() && !parser.is_done()) {
        boost::system::error_code ec;
        const std::size_t used = parser.put(boost::asio::buffer(input_.data(), input_.size()), ec);
        input_.erase(0, used);
        if (ec == beast_http::error::need_more) break;
        if (ec == beast_http::error::body_limit) {
            fail("answer larger than " + std::to_string(limit_) + " bytes");
            return;
        }
        if (ec) {
            fail("malformed HTTP answer");
            return;
        }
    }
    tellProgress();
    if (!over_ && parser.is_done()) succeed();
}

void QtOnceExchange::tellProgress() {
    auto& parser = parser_->parser;
    if (!progress_ || over_ || !parser.is_header_done()) return;
    const auto received = std::int64_t(parser.get().body().size());
    // told_ starts at -1, so a head that arrives alone is still reported as 0 bytes. With a length
    // of 500, the calls might be (0, 500), (300, 500), (500, 500); without an announced length the
    // second value is -1.
    if (received == told_) return;
    told_ = received;
    const auto length = parser.content_length();
    progress_(received, length ? std::int64_t(*length) : -1);
}

void QtOnceExchange::peerClosed() {
    if (over_) return;
    // Bytes that came in just before the close are parsed first, or the end of the answer would be
    // lost.
    if (socket_->bytesAvailable() > 0) readAvailable();
    if (over_) return;
    auto& parser = parser_->parser;
    // An answer without a length ends with the connection.
    if (parser.is_header_done()) {
        boost::system::error_code ec;
        // Completes a body that is delimited by the close. If 500 bytes were announced and only
        // 300 came, the parser returns an error instead and the exchange fails below.
        parser.put_eof(ec);
        if (!ec && parser.is_done()) {
            succeed();
            return;
        }
    }
    fail("connection closed by the server");
}

void QtOnceExchange::socketError(QAbstractSocket::SocketError error) {
    // The close that follows decides: the answer may be complete.
    if (error == QAbstractSocket::RemoteHostClosedError) return;
    fail(describeSocketError(error), error == QAbstractSocket::SocketTimeoutError);
}

void QtOnceExchange::succeed() {
    auto& message = parser_->parser.get();
    HttpResult result;
    result.status = int(message.result_int());
    // Redirects are not followed: a 302 comes back as a failure with its status and body, as a 404
    // does.
    result.ok = result.status >= 200 && result.status < 300;
    if (!result.ok) result.error = "HTTP status " + std::to_string(result.status);
    result.body = std::move(message.body());
    if (const auto length = parser_->parser.content_length()) result.announcedLength = std::int64_t(*length);
    stop();
    if (finished_) finished_(result);
}

// A partly received body is dropped; the result carries only the reason and the timeout flag.
void QtOnceExchange::fail(std::string why, bool timedOut) {
    if (over_) return;
    HttpResult result;
    result.error = std::move(why);
    result.timedOut = timedOut;
    stop();
    if (finished_) finished_(result);
}

void QtOnceExchange::stop() {
    if (over_) return;
    over_ = true;
    idle_.stop();
    if (!socket_) return;
    // Disconnected before abort(), whose own signals would otherwise come back into this object.
    // The socket is deleted later because stop() may be running inside one of its signals.
    QObject::disconnect(socket_, nullptr, &context_, nullptr);
    socket_->abort();
    socket_->deleteLater();
    socket_ = nullptr;
}

// With finished_ cleared nothing is reported from here, so whoever receives done_ has to call it.
Http::Callback QtOnceExchange::cancel() {
    stop();
    finished_ = nullptr;
    return std::move(done_);
}

} // namespace pupitre

#include "platform/qt/QtHttp.h"

#include <QAuthenticator>
#include <QMetaEnum>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace pupitre {

namespace {

// A method must be an HTTP token, so that a configured value cannot smuggle another request.
bool isToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Line breaks or NUL in a header would start a new header or end the head of the request.
bool isSafeHeaderText(const std::string& text) {
    return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
}

std::string checkRequest(const HttpRequest& request, const QUrl& url) {
    if (!url.isValid()) return "invalid URL";
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https") return "unsupported URL scheme";
    if (url.host().isEmpty()) return "URL without a host";
    if (!isToken(request.method)) return "invalid HTTP method";
    for (const auto& [name, value] : request.headers)
        if (!isToken(name) || !isSafeHeaderText(value)) return "invalid HTTP header";
    return {};
}

QNetworkRequest networkRequest(const HttpRequest& request, const QUrl& url) {
    QNetworkRequest r(url);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    // Never without a timeout: a peer that accepts and stays silent would hold the request and
    // its connection for ever.
    r.setTransferTimeout(request.idleTimeoutMs > 0 ? request.idleTimeoutMs : QtHttp::DefaultIdleTimeoutMs);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    r.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return r;
}

} // namespace

QtHttp::QtHttp() {
    // Challenges stay unanswered: the request fails with the server's status.
    QObject::connect(&manager_, &QNetworkAccessManager::authenticationRequired, &context_,
                     [](QNetworkReply*, QAuthenticator*) {});
    QObject::connect(&manager_, &QNetworkAccessManager::proxyAuthenticationRequired, &context_,
                     [](const QNetworkProxy&, QAuthenticator*) {});
}

QtHttp::~QtHttp() {
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto& [id, p] : pending) {
        if (p.reply) {
            QObject::disconnect(p.reply, nullptr, &context_, nullptr);
            p.reply->abort();
        }
    }
    HttpResult cancelled;
    cancelled.error = "request cancelled: the HTTP client was closed";
    for (auto& [id, p] : pending)
        if (p.done) p.done(cancelled);
}

void QtHttp::send(HttpRequest request, Callback done) {
    const std::uint64_t id = nextId_++;
    pending_[id].done = std::move(done);
    const QUrl url(QString::fromStdString(request.url));
    if (std::string problem = checkRequest(request, url); !problem.empty()) {
        failLater(id, std::move(problem));
        return;
    }
    if (request.atMostOnce) {
        Callback callback = std::move(pending_[id].done);
        pending_.erase(id);
        once_.send(request, url, std::move(callback));
        return;
    }
    Pending& p = pending_[id];
    p.limit = request.bodyLimit();
    p.progress = std::move(request.progress);
    p.reply = start(request, url);
    watch(id, p.reply);
}

void QtHttp::watch(std::uint64_t id, QNetworkReply* reply) {
    QObject::connect(reply, &QNetworkReply::finished, &context_, [this, id, reply] {
        auto it = pending_.find(id);
        if (it != pending_.end()) finish(id, resultOf(*reply, it->second));
    });
    // An announced length past the bound fails before any of the body is read.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &context_, [this, id, reply] {
        auto it = pending_.find(id);
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (it != pending_.end() && length.isValid() && length.toLongLong() > it->second.limit)
            refuse(id, "answer larger than " + std::to_string(it->second.limit) + " bytes");
    });
    QObject::connect(reply, &QIODevice::readyRead, &context_, [this, id, reply] { bodyArrived(id, *reply); });
}

// The body is taken as it comes, so the access manager holds no more than one read's worth and
// an answer without a length (or a decompressed one) is cut at the bound.
void QtHttp::bodyArrived(std::uint64_t id, QNetworkReply& reply) {
    auto it = pending_.find(id);
    if (it == pending_.end() || !reply.isOpen()) return;
    Pending& p = it->second;
    p.body += reply.readAll();
    if (p.body.size() > p.limit) {
        refuse(id, "answer larger than " + std::to_string(p.limit) + " bytes");
        return;
    }
    if (p.progress) {
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        p.progress(p.body.size(), length.isValid() ? length.toLongLong() : -1);
    }
}

void QtHttp::refuse(std::uint64_t id, std::string why) {
    auto it = pending_.find(id);
    if (it == pending_.end() || !it->second.reply) return;
    it->second.refusal = std::move(why);
    it->second.body.clear();
    // Aborting finishes the reply, which reports the refusal.
    it->second.reply->abort();
}

QNetworkReply* QtHttp::start(const HttpRequest& request, const QUrl& url) {
    const QNetworkRequest r = networkRequest(request, url);
    const QByteArray body = QByteArray::fromStdString(request.body);
    if (request.method == "GET" && body.isEmpty()) return manager_.get(r);
    if (request.method == "POST") return manager_.post(r, body);
    if (request.method == "PUT") return manager_.put(r, body);
    return manager_.sendCustomRequest(r, QByteArray::fromStdString(request.method), body);
}

void QtHttp::failLater(std::uint64_t id, std::string error) {
    QMetaObject::invokeMethod(
        &context_,
        [this, id, error = std::move(error)] {
            HttpResult failed;
            failed.error = error;
            finish(id, failed);
        },
        Qt::QueuedConnection);
}

void QtHttp::finish(std::uint64_t id, const HttpResult& result) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;
    Pending p = std::move(it->second);
    pending_.erase(it);
    if (p.reply) p.reply->deleteLater();
    // Last: the callback may destroy this client.
    if (p.done) p.done(result);
}

// Qt's own error texts quote the URL, and URLs carry the member's identity: describe the
// failure by its kind only.
std::string QtHttp::describe(QNetworkReply::NetworkError error, int status) {
    switch (error) {
    case QNetworkReply::NoError:
        return "HTTP status " + std::to_string(status);
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return "no data within the idle timeout";
    case QNetworkReply::ConnectionRefusedError:
        return "connection refused";
    case QNetworkReply::HostNotFoundError:
        return "host not found";
    case QNetworkReply::RemoteHostClosedError:
        return "connection closed by the server";
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::TooManyRedirectsError:
        return "redirect refused";
    default:
        break;
    }
    if (status != 0) return "HTTP status " + std::to_string(status);
    const char* key = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    return std::string("network error ") + (key ? key : std::to_string(int(error)).c_str());
}

HttpResult QtHttp::resultOf(QNetworkReply& reply, Pending& pending) {
    HttpResult r;
    if (!pending.refusal.empty()) {
        r.error = pending.refusal;
        return r;
    }
    r.status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An aborted reply (the idle timeout) is closed already: there is nothing to read.
    if (reply.isOpen()) pending.body += reply.readAll();
    if (pending.body.size() > pending.limit) {
        r.status = 0;
        r.error = "answer larger than " + std::to_string(pending.limit) + " bytes";
        return r;
    }
    r.body.assign(pending.body.constData(), std::size_t(pending.body.size()));
    pending.body.clear();
    // A decoded answer announces the length of its encoded form: nothing to compare then.
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && !reply.hasRawHeader("Content-Encoding")) r.announcedLength = length.toLongLong();
    r.ok = reply.error() == QNetworkReply::NoError && r.status >= 200 && r.status < 300;
    if (!r.ok) r.error = describe(reply.error(), r.status);
    r.timedOut = !r.ok && (reply.error() == QNetworkReply::OperationCanceledError ||
                           reply.error() == QNetworkReply::TimeoutError);
    return r;
}

} // namespace pupitre

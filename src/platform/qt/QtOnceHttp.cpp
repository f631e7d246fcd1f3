/*
 * Each send starts one exchange and keeps it in the map under a fresh id until finish takes it
 * out, parks it and calls back. The destructor empties the map itself and answers the remaining
 * callbacks with an error.
 */
#include "platform/qt/QtOnceHttp.h"

#include "platform/qt/QtOnceExchange.h"

namespace pupitre {

QtOnceHttp::QtOnceHttp() = default;

QtOnceHttp::~QtOnceHttp() {
    auto exchanges = std::move(exchanges_);
    exchanges_.clear();
    std::vector<Http::Callback> callbacks;
    // Callbacks are collected first and called last, when the exchanges are gone and no late
    // result can find its id.
    for (auto& [id, exchange] : exchanges) callbacks.push_back(exchange->cancel());
    exchanges.clear();
    retired_.clear();
    HttpResult cancelled;
    cancelled.error = "request cancelled: the HTTP client was closed";
    for (auto& done : callbacks)
        if (done) done(cancelled);
}

void QtOnceHttp::send(const HttpRequest& request, const QUrl& url, Http::Callback done) {
    const std::uint64_t id = nextId_++;
    auto exchange = std::make_unique<QtOnceExchange>(request, url, std::move(done),
                                                     [this, id](const HttpResult& result) { finish(id, result); });
    QtOnceExchange& started = *exchange;
    // Stored before start, so a result reported during start already finds its id.
    exchanges_[id] = std::move(exchange);
    started.start();
}

void QtOnceHttp::finish(std::uint64_t id, const HttpResult& result) {
    auto it = exchanges_.find(id);
    if (it == exchanges_.end()) return;
    Http::Callback done = it->second->cancel();
    retired_.push_back(std::move(it->second));
    exchanges_.erase(it);
    QMetaObject::invokeMethod(&context_, [this] { retired_.clear(); }, Qt::QueuedConnection);
    // Last: the callback may destroy this client.
    if (done) done(result);
}

} // namespace pupitre

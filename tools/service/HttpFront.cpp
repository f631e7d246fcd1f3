#include "HttpFront.h"

#include "HttpSession.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <csignal>
#include <vector>

namespace pupitre::service {

namespace asio = boost::asio;
using asio::ip::tcp;

struct HttpFront::Impl {
    // Declared before the loop so that connections the loop still holds can leave the table
    // as the loop goes.
    HttpContext context;
    asio::io_context io{1};
    tcp::acceptor acceptor{io};
    asio::signal_set stopSignals{io, SIGTERM, SIGINT};
    asio::steady_timer acceptRetry{io};

    void accept();
    void admit(tcp::socket socket);
    void stop();
};

void HttpFront::Impl::accept() {
    acceptor.async_accept([this](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors or memory: try again shortly rather than spin.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](boost::system::error_code e) {
                if (!e) accept();
            });
            return;
        }
        admit(std::move(socket));
        accept();
    });
}

// At the cap, the connection that has waited longest for its client gives its place: a held
// or half-sent request cannot lock newcomers out, and a request being answered is never cut.
void HttpFront::Impl::admit(tcp::socket socket) {
    if (context.open.size() >= context.limits.maxConnections) {
        HttpSession* oldest = nullptr;
        for (HttpSession* session : context.open)
            if (session->waitingForClient() && (!oldest || session->waitingSince() < oldest->waitingSince()))
                oldest = session;
        if (!oldest) {
            boost::system::error_code ignored;
            socket.close(ignored);
            return;
        }
        oldest->close();
    }
    std::make_shared<HttpSession>(std::move(socket), context)->start();
}

void HttpFront::Impl::stop() {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    std::vector<HttpSession*> open(context.open.begin(), context.open.end());
    for (HttpSession* session : open) session->close();
    io.stop();
}

HttpFront::HttpFront(Handler handler, Refusal refusal, const HttpLimits& limits) : impl_(std::make_unique<Impl>()) {
    impl_->context.handler = std::move(handler);
    impl_->context.refusal = std::move(refusal);
    impl_->context.limits = limits;
}

HttpFront::~HttpFront() = default;

void HttpFront::setApiHandler(ApiHandler handler) { impl_->context.api = std::move(handler); }

quint16 HttpFront::listen(const QHostAddress& address, quint16 port, std::string& error) {
    boost::system::error_code failure;
    tcp::endpoint endpoint(asio::ip::make_address(address.toString().toStdString(), failure), port);
    if (!failure) impl_->acceptor.open(endpoint.protocol(), failure);
    if (!failure) impl_->acceptor.set_option(tcp::acceptor::reuse_address(true), failure);
    if (!failure) impl_->acceptor.bind(endpoint, failure);
    if (!failure) impl_->acceptor.listen(asio::socket_base::max_listen_connections, failure);
    if (failure) {
        error = failure.message();
        return 0;
    }
    impl_->accept();
    return impl_->acceptor.local_endpoint().port();
}

void HttpFront::run() {
    impl_->stopSignals.async_wait([this](boost::system::error_code error, int) {
        if (!error) impl_->stop();
    });
    impl_->io.run();
}

void HttpFront::post(std::function<void()> work) { asio::post(impl_->io, std::move(work)); }

} // namespace pupitre::service

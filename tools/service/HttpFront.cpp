#include "HttpFront.h"

#include "HttpSession.h"
#include "Processors.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>

#include <algorithm>
#include <csignal>
#include <thread>
#include <vector>

namespace pupitre::service {

namespace asio = boost::asio;
using asio::ip::tcp;

namespace {

// One serving loop and the thread that runs it.
struct Loop {
    asio::io_context io{1};
    // A loop without connections yet still runs until the stop.
    asio::executor_work_guard<asio::io_context::executor_type> busy = asio::make_work_guard(io);
    // Never set: making it makes the loop's own descriptors (its poll set, wake-up and timer)
    // now rather than at its first connection, so the process holds them from the start.
    asio::steady_timer unused{io};
    std::thread thread;
};

// The loop the calling thread runs, if any.
thread_local asio::io_context* currentLoop = nullptr;

} // namespace

struct HttpFront::Impl {
    // Declared before the loops so that connections the loops still hold can leave the table
    // as the loops go.
    HttpContext context;
    // The other loops go after the main one: work waiting on the main loop may hold the
    // connection of any loop, while theirs hold only their own.
    std::vector<std::unique_ptr<Loop>> others;
    std::unique_ptr<Loop> main = std::make_unique<Loop>();
    tcp::acceptor acceptor{main->io};
    asio::signal_set stopSignals{main->io, SIGTERM, SIGINT};
    asio::steady_timer acceptRetry{main->io};
    std::size_t nextLoop = 0;

    Loop& loopFor(std::size_t turn) { return turn == 0 ? *main : *others[turn - 1]; }
    void accept();
    void admit(tcp::socket socket, Loop& loop);
    void stop();
};

void HttpFront::Impl::accept() {
    Loop& loop = loopFor(nextLoop);
    acceptor.async_accept(loop.io, [this, &loop](boost::system::error_code error, tcp::socket socket) {
        if (error == asio::error::operation_aborted) return;
        if (error) {
            // Out of descriptors or memory: try again shortly rather than spin.
            acceptRetry.expires_after(std::chrono::milliseconds(50));
            acceptRetry.async_wait([this](boost::system::error_code e) {
                if (!e) accept();
            });
            return;
        }
        nextLoop = (nextLoop + 1) % (others.size() + 1);
        admit(std::move(socket), loop);
        accept();
    });
}

// At the cap, the connection that has waited longest for its client gives its place: a held
// or half-sent request cannot lock newcomers out, and a request being answered is never cut.
// The newcomer takes its place in the table at once, so a burst of accepts counts right.
void HttpFront::Impl::admit(tcp::socket socket, Loop& loop) {
    std::shared_ptr<HttpSession> leaving;
    {
        std::lock_guard lock(context.openMutex);
        if (context.open.size() >= context.limits.maxConnections) {
            auto oldest = context.open.end();
            for (auto it = context.open.begin(); it != context.open.end(); ++it)
                if (it->first->waitingForClient() &&
                    (oldest == context.open.end() || it->first->waitingSince() < oldest->first->waitingSince()))
                    oldest = it;
            if (oldest != context.open.end()) leaving = oldest->second.lock();
            if (!leaving) {
                boost::system::error_code ignored;
                socket.close(ignored);
                return;
            }
            context.open.erase(oldest);
        }
    }
    if (leaving) leaving->onLoop([leaving] { leaving->close(); });
    auto session = std::make_shared<HttpSession>(std::move(socket), loop.io, context);
    session->enter();
    session->onLoop([session] { session->start(); });
}

void HttpFront::Impl::stop() {
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptRetry.cancel();
    std::vector<std::shared_ptr<HttpSession>> open;
    {
        std::lock_guard lock(context.openMutex);
        for (const auto& [session, held] : context.open)
            if (auto alive = held.lock()) open.push_back(std::move(alive));
    }
    for (const auto& session : open) session->onLoop([session] { session->close(); });
    // Each loop runs the closes already handed to it, then stops.
    for (auto& loop : others) asio::post(loop->io, [&io = loop->io] { io.stop(); });
    main->io.stop();
}

HttpFront::HttpFront(Handler handler, Refusal refusal, const HttpLimits& limits, std::size_t threads)
    : impl_(std::make_unique<Impl>()) {
    impl_->context.handler = std::move(handler);
    impl_->context.refusal = std::move(refusal);
    impl_->context.limits = limits;
    impl_->context.main = &impl_->main->io;
    for (std::size_t i = 1; i < std::max<std::size_t>(threads, 1); ++i) impl_->others.push_back(std::make_unique<Loop>());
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
    for (auto& loop : impl_->others)
        loop->thread = std::thread([&io = loop->io] {
            currentLoop = &io;
            io.run();
        });
    currentLoop = &impl_->main->io;
    impl_->main->io.run();
    currentLoop = nullptr;
    for (auto& loop : impl_->others)
        if (loop->thread.joinable()) loop->thread.join();
}

void HttpFront::post(std::function<void()> work) { asio::post(impl_->main->io, std::move(work)); }

HttpFront::Post HttpFront::postHere() const {
    asio::io_context* loop = currentLoop ? currentLoop : &impl_->main->io;
    return [loop](std::function<void()> work) { asio::post(*loop, std::move(work)); };
}

std::size_t HttpFront::defaultThreads() { return std::clamp<std::size_t>(Processors::usable() / 2, 1, 4); }

} // namespace pupitre::service

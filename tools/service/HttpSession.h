#pragma once

#include "HttpFront.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

#include <boost/asio/io_context.hpp>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace pupitre::service {

class HttpSession;

// What every connection of one front shares: the request handler, the limits, the main loop
// and the table of open connections that the connection cap counts. Connections of every loop
// are in the one table, under its lock.
struct HttpContext {
    HttpFront::Handler handler;
    HttpFront::ApiHandler api;
    HttpFront::Refusal refusal;
    HttpLimits limits;
    boost::asio::io_context* main = nullptr;
    std::mutex openMutex;
    std::map<HttpSession*, std::weak_ptr<HttpSession>> open;
};

// One client connection: one request at a time, read whole within the request deadline
// (a slow sender cannot stretch it), its target handed to the handler, the answer written as
// the handler gives it, possibly later and from another thread. A refused request closes the
// connection. Everything it does runs on its loop, the one its socket belongs to.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
public:
    // May be made on another thread than its loop's; `start` then runs on its loop.
    HttpSession(boost::asio::ip::tcp::socket socket, boost::asio::io_context& loop, HttpContext& context);
    ~HttpSession();

    // Enters the table of open connections; any thread.
    void enter();
    void start();
    // Closes the connection at once (the service stops, or the cap needs the place).
    void close();
    // Runs `work` on this connection's loop: at once when called there, else later.
    void onLoop(std::function<void()> work);
    // A connection waiting for its client (for a request or the rest of one, or for the client
    // to take its answer) may give its place to a new one; one whose answer is being formed
    // (an identity check under way) may not. Read from the accepting thread.
    bool waitingForClient() const { return waitingForClient_.load(std::memory_order_relaxed); }
    std::chrono::steady_clock::time_point waitingSince() const {
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(waitingSince_.load(std::memory_order_relaxed)));
    }

private:
    void waitForNextRequest();
    void readHeader();
    void onHeader(boost::beast::error_code error, std::size_t headerBytes);
    void onRequest();
    void onApiRequest(std::string method, std::string target);
    void readApiBody(std::size_t length);
    bool forApi() const;
    void failed(boost::beast::error_code error);
    void refuse(int status, const std::string& reason);
    HttpFront::Reply replier();
    void reply(Answer answer);
    void leave();
    void keep(Answer answer, bool keepAlive);
    void write(bool keepAlive);
    void writeSlice(bool keepAlive, bool withHead);
    void closeAfterAnswer();
    void drain();
    void waitForClient(bool waiting);
    std::string sizeRefusal() const;

    boost::asio::io_context& loop_;
    HttpContext& context_;
    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    std::string head_;
    std::string body_;
    std::shared_ptr<const std::string> sharedBody_;
    std::string_view content_; // body_ or *sharedBody_
    std::size_t sent_ = 0; // of the body
    std::string apiBody_;
    bool headOnly_ = false;
    bool keepAlive_ = false;
    // The client's address, for the sign-in throttle.
    std::string peer_;
    bool closed_ = false;
    std::atomic<bool> waitingForClient_{true};
    std::atomic<std::chrono::steady_clock::rep> waitingSince_{0};
    std::size_t served_ = 0;
    std::size_t drained_ = 0;
};

} // namespace pupitre::service

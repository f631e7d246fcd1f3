#include "HttpSession.h"

#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace pupitre::service {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr std::size_t ReadChunk = 4096;
constexpr std::size_t WriteSlice = 64 * 1024;

const char* reasonOf(int status) {
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Content Too Large";
    case 415: return "Unsupported Media Type";
    case 428: return "Precondition Required";
    case 429: return "Too Many Requests";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

// The answer's head, field by field as the panel has always received it, written over `head`
// so that its room is kept from one answer to the next.
void writeHead(std::string& head, const Answer& answer, bool keepAlive) {
    auto field = [&head](std::string_view name, std::string_view value) {
        head += name;
        head += ": ";
        head += value;
        head += "\r\n";
    };
    head = "HTTP/1.1 ";
    head += std::to_string(answer.status);
    head += ' ';
    head += reasonOf(answer.status);
    head += "\r\n";
    field("Content-Type", answer.contentType);
    field("Content-Length", std::to_string(answer.content().size()));
    field("Cache-Control", answer.cacheControl);
    if (answer.status == 405) head += "Allow: GET, HEAD\r\n";
    if (answer.retryAfterSeconds > 0) field("Retry-After", std::to_string(answer.retryAfterSeconds));
    for (const auto& [name, value] : answer.headers) field(name, value);
    head += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
}

} // namespace

HttpSession::HttpSession(asio::ip::tcp::socket socket, asio::io_context& loop, HttpContext& context)
    : loop_(loop), context_(context), stream_(std::move(socket)), buffer_(2 * context.limits.maxRequestBytes + ReadChunk) {
    beast::error_code ignored;
    stream_.socket().set_option(asio::ip::tcp::no_delay(true), ignored);
    asio::ip::tcp::endpoint remote = stream_.socket().remote_endpoint(ignored);
    if (!ignored) peer_ = remote.address().to_string();
    waitForClient(true);
}

HttpSession::~HttpSession() { leave(); }

void HttpSession::enter() {
    std::lock_guard lock(context_.openMutex);
    context_.open.emplace(this, weak_from_this());
}

void HttpSession::leave() {
    std::lock_guard lock(context_.openMutex);
    context_.open.erase(this);
}

void HttpSession::onLoop(std::function<void()> work) {
    if (loop_.get_executor().running_in_this_thread()) return work();
    asio::post(loop_, std::move(work));
}

void HttpSession::waitForClient(bool waiting) {
    if (waiting) waitingSince_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    waitingForClient_.store(waiting, std::memory_order_relaxed);
}

std::string HttpSession::sizeRefusal() const {
    std::size_t bound = forApi() ? context_.limits.maxApiRequestBytes : context_.limits.maxRequestBytes;
    return "request over " + std::to_string(bound / 1024) + " KiB";
}

void HttpSession::start() {
    waitForClient(true);
    stream_.expires_after(context_.limits.requestDeadline);
    readHeader();
}

void HttpSession::close() {
    if (closed_) return;
    closed_ = true;
    leave();
    stream_.close();
}

void HttpSession::waitForNextRequest() {
    waitForClient(true);
    if (buffer_.size() > 0) { // a pipelined request already arrived
        stream_.expires_after(context_.limits.requestDeadline);
        readHeader();
        return;
    }
    stream_.expires_after(context_.limits.idleTimeout);
    stream_.async_read_some(buffer_.prepare(ReadChunk), [self = shared_from_this()](beast::error_code error, std::size_t n) {
        if (error) return self->close();
        self->buffer_.commit(n);
        // From its first byte on, the request has the deadline, whatever pace the rest comes at.
        self->stream_.expires_after(self->context_.limits.requestDeadline);
        self->readHeader();
    });
}

void HttpSession::readHeader() {
    parser_.emplace();
    parser_->header_limit(std::uint32_t(context_.limits.maxRequestBytes));
    // The body's bound depends on the target (an API request may bring a picture): it is checked
    // once the head is read, before any of the body is.
    parser_->body_limit(context_.api ? std::max(context_.limits.maxApiRequestBytes, context_.limits.maxRequestBytes)
                                     : context_.limits.maxRequestBytes);
    http::async_read_header(stream_, buffer_, *parser_,
                            [self = shared_from_this()](beast::error_code error, std::size_t headerBytes) {
                                self->onHeader(error, headerBytes);
                            });
}

void HttpSession::onHeader(beast::error_code error, std::size_t headerBytes) {
    if (error) return failed(error);
    const auto& request = parser_->get();
    if (request.version() != 10 && request.version() != 11) return refuse(400, "malformed request line");
    if (request.count(http::field::transfer_encoding) != 0) return refuse(400, "request body of unknown length");
    std::size_t bound = forApi() ? context_.limits.maxApiRequestBytes : context_.limits.maxRequestBytes;
    std::uint64_t room = bound - std::min(headerBytes, bound);
    if (parser_->content_length().value_or(0) > room) return refuse(forApi() ? 413 : 400, sizeRefusal());
    if (parser_->is_done()) return onRequest();
    // An API body (a picture, an archive) may be larger than the read buffer: it is read
    // straight into its own string, of the length announced.
    if (forApi()) return readApiBody(std::size_t(parser_->content_length().value_or(0)));
    // A body is read within the same deadline and dropped: the service answers GETs only.
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
        if (error) return self->failed(error);
        self->onRequest();
    });
}

void HttpSession::failed(beast::error_code error) {
    if (closed_) return;
    if (error == http::error::body_limit && forApi()) return refuse(413, sizeRefusal());
    if (error == http::error::header_limit || error == http::error::body_limit || error == http::error::buffer_overflow)
        return refuse(400, sizeRefusal());
    if (error == http::error::bad_content_length) return refuse(400, "malformed Content-Length");
    if (error == http::error::bad_transfer_encoding) return refuse(400, "request body of unknown length");
    if (error == http::error::bad_method || error == http::error::bad_target || error == http::error::bad_version)
        return refuse(400, "malformed request line");
    bool gone = error == http::error::end_of_stream || error == http::error::partial_message;
    if (!gone && error.category() == beast::error_code(http::error::header_limit).category()) return refuse(400, "malformed request head");
    close(); // the client went away or missed the deadline
}

void HttpSession::onRequest() {
    waitForClient(false);
    const auto& request = parser_->get();
    std::string method(request.method_string().data(), request.method_string().size());
    std::string target(request.target().data(), request.target().size());
    keepAlive_ = request.keep_alive();
    if (context_.api && ApiRequest::isApiTarget(target)) return onApiRequest(std::move(method), std::move(target));
    parser_.reset();
    if (method != "GET" && method != "HEAD") return refuse(405, "method " + method.substr(0, 16));
    if (target.empty() || target.front() != '/') return refuse(400, "request target is not a path");
    headOnly_ = method == "HEAD";
    ++served_;
    stream_.expires_never(); // the handler may wait for an identity check
    context_.handler(target, peer_, replier());
}

HttpFront::Reply HttpSession::replier() {
    return [self = shared_from_this()](Answer answer) {
        if (self->loop_.get_executor().running_in_this_thread()) return self->reply(std::move(answer));
        asio::post(self->loop_, [self, answer = std::move(answer)]() mutable { self->reply(std::move(answer)); });
    };
}

bool HttpSession::forApi() const {
    if (!context_.api || !parser_) return false;
    auto target = parser_->get().target();
    return ApiRequest::isApiTarget(std::string_view(target.data(), target.size()));
}

void HttpSession::readApiBody(std::size_t length) {
    apiBody_.assign(length, '\0');
    std::size_t have = std::min(length, buffer_.size());
    asio::buffer_copy(asio::buffer(apiBody_.data(), have), buffer_.data());
    buffer_.consume(have);
    if (have == length) return onRequest();
    asio::async_read(stream_, asio::buffer(apiBody_.data() + have, length - have),
                     [self = shared_from_this()](beast::error_code error, std::size_t) {
                         if (error) return self->close();
                         self->onRequest();
                     });
}

void HttpSession::onApiRequest(std::string method, std::string target) {
    ApiRequest api;
    api.method = std::move(method);
    api.target = std::move(target);
    for (const auto& field : parser_->get()) {
        std::string name(field.name_string().data(), field.name_string().size());
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        api.fields.emplace_back(std::move(name), std::string(field.value().data(), field.value().size()));
    }
    api.body = apiBody_.empty() ? std::move(parser_->get().body()) : std::move(apiBody_);
    apiBody_.clear();
    parser_.reset();
    beast::error_code ignored;
    api.clientAddress = stream_.socket().remote_endpoint(ignored).address().to_string();
    headOnly_ = api.method == "HEAD";
    ++served_;
    stream_.expires_never(); // a sign-in waits for its identity check
    // The JSON API keeps its state on the main loop.
    auto handle = [this, api = std::move(api), reply = replier()]() mutable { context_.api(std::move(api), std::move(reply)); };
    if (context_.main->get_executor().running_in_this_thread()) return handle();
    asio::post(*context_.main, std::move(handle));
}

void HttpSession::reply(Answer answer) {
    if (closed_) return;
    bool keepAlive = keepAlive_ && served_ < context_.limits.maxRequestsPerConnection;
    keep(std::move(answer), keepAlive);
    write(keepAlive);
}

// A shared body is sent from where it is, never copied.
void HttpSession::keep(Answer answer, bool keepAlive) {
    writeHead(head_, answer, keepAlive);
    sharedBody_ = std::move(answer.sharedBody);
    body_ = std::move(answer.body);
    content_ = sharedBody_ ? std::string_view(*sharedBody_) : std::string_view(body_);
}

void HttpSession::refuse(int status, const std::string& reason) {
    Answer answer = Answer::plain(status, reason + "\n");
    if (context_.refusal) context_.refusal(answer, reason);
    headOnly_ = false;
    keep(std::move(answer), false);
    write(false);
}

void HttpSession::write(bool keepAlive) {
    waitForClient(true); // the client takes the answer at its own pace
    stream_.expires_after(context_.limits.writeDeadline); // for the whole answer
    sent_ = 0;
    writeSlice(keepAlive, true);
}

// A large answer (a configuration list) goes out a slice at a time, so the serving thread copies
// no more than a slice before it turns to the other connections again.
void HttpSession::writeSlice(bool keepAlive, bool withHead) {
    std::size_t total = headOnly_ ? 0 : content_.size();
    std::size_t slice = std::min(WriteSlice, total - sent_);
    std::array<asio::const_buffer, 2> parts{withHead ? asio::buffer(head_) : asio::const_buffer(),
                                            asio::buffer(content_.data() + sent_, slice)};
    asio::async_write(stream_, parts,
                      [self = shared_from_this(), keepAlive, slice, total](beast::error_code error, std::size_t) {
                          if (error) return self->close();
                          self->sent_ += slice;
                          if (self->sent_ < total) return self->writeSlice(keepAlive, false);
                          self->sharedBody_.reset(); // a replaced document's bytes go as soon as sent
                          if (keepAlive) self->waitForNextRequest();
                          else self->closeAfterAnswer();
                      });
}

// Closing at once with unread bytes would reset the connection and could destroy the answer
// before the client reads it: the sending side closes first, then what still comes is read
// and dropped for a short, bounded while.
void HttpSession::closeAfterAnswer() {
    waitForClient(true);
    beast::error_code ignored;
    stream_.socket().shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    buffer_.clear();
    drained_ = 0;
    stream_.expires_after(context_.limits.lingerTime);
    drain();
}

void HttpSession::drain() {
    stream_.async_read_some(buffer_.prepare(ReadChunk), [self = shared_from_this()](beast::error_code error, std::size_t n) {
        self->buffer_.clear();
        self->drained_ += n;
        if (error || self->drained_ >= self->context_.limits.lingerBytes) return self->close();
        self->drain();
    });
}

} // namespace pupitre::service

#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <sys/socket.h>
#include <sys/time.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pupitre::bench {

// One kept-alive connection to the service that sends one request after the other, as the
// benchmarks' clients do. A failed exchange closes it, and so does an answer that does not keep
// it; the next exchange connects again.
class KeptConnection {
public:
    using Response = boost::beast::http::response<boost::beast::http::string_body>;

    struct Options {
        // The loopback address the connection comes from ("" for the system's choice), so that
        // the service sees clients of different addresses.
        std::string from;
        // How long a read may wait for the service before the exchange fails.
        int receiveBoundSeconds = 30;
        // The largest answer body taken; unset, Beast's own bound.
        std::optional<std::uint64_t> bodyLimit;
    };

    explicit KeptConnection(boost::asio::ip::tcp::endpoint service) : KeptConnection(std::move(service), Options{}) {}
    KeptConnection(boost::asio::ip::tcp::endpoint service, Options options)
        : service_(std::move(service)), options_(std::move(options)) {}

    // The answer, nothing when the connection could not be made or failed.
    template <class Body>
    std::optional<Response> exchange(const boost::beast::http::request<Body>& request) {
        namespace http = boost::beast::http;
        boost::beast::error_code error;
        if (!open_ && !connect()) return std::nullopt;
        http::response_parser<http::string_body> parser;
        if (options_.bodyLimit) parser.body_limit(*options_.bodyLimit);
        http::write(stream_, request, error);
        if (!error) http::read(stream_, buffer_, parser, error);
        if (error) {
            close();
            return std::nullopt;
        }
        Response response = parser.release();
        if (!response.keep_alive()) close();
        return response;
    }

private:
    bool connect() {
        boost::beast::error_code error;
        auto& socket = stream_.socket();
        if (!options_.from.empty()) {
            socket.open(boost::asio::ip::tcp::v4(), error);
            if (!error) socket.bind({boost::asio::ip::make_address(options_.from, error), 0}, error);
        }
        if (!error) socket.connect(service_, error);
        if (error) {
            socket.close(error);
            return false;
        }
        timeval bound{options_.receiveBoundSeconds, 0};
        setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
        buffer_.clear();
        open_ = true;
        return true;
    }

    void close() {
        boost::beast::error_code ignored;
        stream_.socket().close(ignored);
        open_ = false;
    }

    boost::asio::ip::tcp::endpoint service_;
    Options options_;
    boost::asio::io_context io_;
    boost::beast::tcp_stream stream_{io_};
    boost::beast::flat_buffer buffer_;
    bool open_ = false;
};

} // namespace pupitre::bench

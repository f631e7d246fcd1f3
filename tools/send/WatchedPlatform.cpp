/*
 * Wraps each TCP connection it creates so that a loss reaches onLost before the connection's own
 * listener hears of it. Calls go down to the inner connection and events come back up through the
 * wrapper, with connected_ marking the time in which a close or error counts as a loss. Each
 * wrapper keeps a reference to the platform, which must therefore outlive its connections.
 */
#include "WatchedPlatform.h"

namespace pupitre::send {

namespace {

// A connection that forwards everything and reports a close or error once it was connected.
class WatchedTcp : public TcpConnection {
public:
    WatchedTcp(std::unique_ptr<TcpConnection> inner, WatchedPlatform& owner) : inner_(std::move(inner)), owner_(owner) {
        Listener forward;
        forward.connected = [this] {
            connected_ = true;
            // The handler is called through a copy, so it stays alive even if the listener is
            // replaced while it runs.
            if (auto fn = listener_.connected) fn();
        };
        forward.data = [this](const std::string& bytes) {
            if (auto fn = listener_.data) fn(bytes);
        };
        forward.closed = [this] {
            lost("closed the connection");
            if (auto fn = listener_.closed) fn();
        };
        forward.error = [this](const std::string& description) {
            lost("broke the connection (" + description + ")");
            if (auto fn = listener_.error) fn(description);
        };
        inner_->setListener(std::move(forward));
    }

    void connectTo(const std::string& host, std::uint16_t port) override {
        address_ = host + ":" + std::to_string(port);
        connected_ = false;
        inner_->connectTo(host, port);
    }
    bool write(const std::string& bytes) override { return inner_->write(bytes); }
    void close() override {
        connected_ = false; // closing on purpose is no loss
        inner_->close();
    }
    State state() const override { return inner_->state(); }

private:
    void lost(const std::string& what) {
        if (!connected_) return; // a refused connection is the engine's failure to tell
        // Cleared before reporting, so an error followed by a close is told once.
        connected_ = false;
        if (owner_.onLost) owner_.onLost("the device at " + address_ + " " + what);
    }

    std::unique_ptr<TcpConnection> inner_;
    WatchedPlatform& owner_;
    std::string address_;
    bool connected_ = false;
};

} // namespace

std::unique_ptr<TcpConnection> WatchedPlatform::createTcpConnection() {
    return std::make_unique<WatchedTcp>(inner_.createTcpConnection(), *this);
}

} // namespace pupitre::send

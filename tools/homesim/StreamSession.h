#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

namespace pupitre::homesim {

class StreamConnection;

// What a device does with one client connection: greet it, read it, answer it.
class StreamSession {
public:
    explicit StreamSession(StreamConnection& connection) : connection_(connection) {}
    virtual ~StreamSession() = default;

    virtual void opened() {}
    virtual void received(const QByteArray& bytes) = 0;
    // The connection is closing: what is still held back must be handled now.
    virtual void closing() {}

protected:
    StreamConnection& connection_;
};

using SessionFactory = std::function<std::unique_ptr<StreamSession>(StreamConnection&)>;

} // namespace pupitre::homesim

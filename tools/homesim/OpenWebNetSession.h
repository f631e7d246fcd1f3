#pragma once

#include "StreamSession.h"
#include "framing/OwnFrameSplitter.h"

#include <QTimer>

#include <functional>
#include <string>

namespace pupitre::homesim {

// How a gateway lets clients in.
struct GatewayRules {
    // Refuse every session request with "*#*0##".
    bool refuseSessions = false;
    // With a password, a session request is answered with a nonce and the client must answer
    // with the OPEN code of that nonce; a wrong answer is refused and the connection closed.
    std::string password;
    // The nonce's digits; empty: new digits for every request.
    std::string nonce;
};

// One client of an OpenWebNet gateway: greeted with "*#*1##", it asks for a session: "*99*0##"
// or "*99*9##" for a command session, "*99*1##" for an event session, acknowledged with
// "*#*1##" (after the password exchange, when the gateway has one) or refused with "*#*0##".
// On a command session every frame is acknowledged and reported to the gateway, which passes
// it on to its event sessions; an event session takes no frames. Each frame is logged on its own.
class OpenWebNetSession : public StreamSession {
public:
    using CommandReport = std::function<void(const std::string& frame)>;

    OpenWebNetSession(StreamConnection& connection, const GatewayRules& rules, CommandReport commandAccepted);
    void opened() override;
    void received(const QByteArray& bytes) override;
    void closing() override;
    // Tells an event session of a frame the gateway took on a command session.
    void reportEvent(const std::string& frame);
    bool isEventSession() const { return state_ == State::EventSession; }

    static constexpr const char* ack = "*#*1##";
    static constexpr const char* nack = "*#*0##";
    static constexpr const char* commandSession = "*99*0##";
    static constexpr const char* otherCommandSession = "*99*9##";
    static constexpr const char* eventSession = "*99*1##";
    // An unfinished frame is logged once the client has been quiet this long.
    static constexpr int quietMs = 100;

private:
    enum class State { Greeted, AwaitingPassword, CommandSession, EventSession };

    void handleFrame(const std::string& frame);
    void sessionRequest(const std::string& frame);
    void passwordAnswer(const std::string& frame);
    std::string newNonce() const;
    void logRest();

    OwnFrameSplitter frames_;
    QTimer quiet_;
    const GatewayRules& rules_;
    CommandReport commandAccepted_;
    State state_ = State::Greeted;
    State requested_ = State::CommandSession;
    std::string expectedAnswer_;
};

} // namespace pupitre::homesim

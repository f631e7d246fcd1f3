/*
 * Plays the gateway's side of one client connection as a small state machine. opened() greets the
 * client, received() cuts the bytes into frames, and handleFrame() treats each according to
 * state_: first a session request, then a password answer if one is required, then commands or
 * events. Accepted command frames leave through commandAccepted_ and come back to event sessions
 * through reportEvent().
 */
#include "OpenWebNetSession.h"

#include "StreamConnection.h"
#include "engine/connections/OpenPassword.h"

#include <QRandomGenerator>

namespace pupitre::homesim {

OpenWebNetSession::OpenWebNetSession(StreamConnection& connection, const GatewayRules& rules,
                                     CommandReport commandAccepted)
    : StreamSession(connection), rules_(rules), commandAccepted_(std::move(commandAccepted)) {
    quiet_.setSingleShot(true);
    quiet_.setInterval(quietMs);
    QObject::connect(&quiet_, &QTimer::timeout, &quiet_, [this] { logRest(); });
}

void OpenWebNetSession::opened() { connection_.send(ack); }

void OpenWebNetSession::received(const QByteArray& bytes) {
    // Stopped while new bytes are handled and started afresh if a frame is still incomplete, so a
    // rest is logged as partial only after a full quiet interval.
    quiet_.stop();
    for (const std::string& frame :
         frames_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())))) {
        // A refused password closes the connection: what came after it is not read.
        if (!connection_.isOpen()) return;
        handleFrame(frame);
    }
    if (frames_.hasRest()) quiet_.start();
}

void OpenWebNetSession::closing() {
    quiet_.stop();
    // The timer will not fire any more, so an unfinished frame is logged now or lost.
    if (frames_.hasRest()) logRest();
}

void OpenWebNetSession::logRest() {
    DeviceLog::Fields extra = DeviceLog::Fields::object();
    extra["partial"] = true;
    connection_.logReceived(QByteArray::fromStdString(frames_.takeRest()), extra);
}

void OpenWebNetSession::handleFrame(const std::string& frame) {
    connection_.logReceived(QByteArray::fromStdString(frame));
    switch (state_) {
    case State::Greeted: sessionRequest(frame); break;
    case State::AwaitingPassword: passwordAnswer(frame); break;
    case State::CommandSession:
        // The acknowledgement is sent before the frame is reported to the event sessions.
        connection_.send(ack);
        if (commandAccepted_) commandAccepted_(frame);
        break;
    case State::EventSession: connection_.send(nack); break;
    }
}

void OpenWebNetSession::sessionRequest(const std::string& frame) {
    if (frame == commandSession || frame == otherCommandSession) requested_ = State::CommandSession;
    else if (frame == eventSession) requested_ = State::EventSession;
    else {
        // state_ stays Greeted, so the client may send another request on the same connection.
        connection_.send(nack);
        return;
    }
    if (rules_.refuseSessions) {
        connection_.send(nack);
    } else if (!rules_.password.empty()) {
        std::string nonce = rules_.nonce.empty() ? newNonce() : rules_.nonce;
        // Worked out from the very nonce sent below. requested_ keeps the kind of session asked
        // for until passwordAnswer() can enter it.
        expectedAnswer_ = OpenPassword::answerFrame(OpenPassword::answer(rules_.password, nonce).value_or(""));
        state_ = State::AwaitingPassword;
        connection_.send(QByteArray::fromStdString("*#" + nonce + "##"));
    } else {
        state_ = requested_;
        connection_.send(ack);
    }
}

void OpenWebNetSession::passwordAnswer(const std::string& frame) {
    if (frame == expectedAnswer_) {
        state_ = requested_;
        connection_.send(ack);
        return;
    }
    // As gateways do, a wrong answer is refused and the client let go.
    connection_.send(nack);
    // Closing only after sending lets the refusal reach the client first.
    connection_.closeAfterSending();
}

std::string OpenWebNetSession::newNonce() const {
    std::string digits;
    for (int i = 0; i < 9; ++i) digits += char('0' + QRandomGenerator::global()->bounded(10));
    // Keeps the nonce a nine-digit number without a leading zero: 012345678 becomes 112345678.
    if (digits[0] == '0') digits[0] = '1';
    return digits;
}

void OpenWebNetSession::reportEvent(const std::string& frame) {
    // The gateway calls this for all its sessions, including the one the command came from, so
    // other states must ignore it.
    if (state_ == State::EventSession) connection_.send(QByteArray::fromStdString(frame));
}

} // namespace pupitre::homesim

/*
 * Blocks on a TCP socket for a test and collects what arrives in one buffer that receive(),
 * waitForClose() and take() share, so an answer split over several reads is still matched whole.
 */
#include "homesim/LoopbackClient.h"

#include <QDeadlineTimer>

namespace pupitre::test {

bool LoopbackClient::connectTo(const std::string& host, int port, std::chrono::milliseconds timeout) {
    socket_.connectToHost(QString::fromStdString(host), quint16(port));
    return socket_.waitForConnected(int(timeout.count()));
}

void LoopbackClient::send(const QByteArray& bytes) {
    socket_.write(bytes);
    socket_.waitForBytesWritten(5000);
}

bool LoopbackClient::receive(const QByteArray& wanted, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    for (;;) {
        received_ += socket_.readAll();
        if (received_.contains(wanted)) return true;
        // Tested after reading, so bytes that came just before the deadline or the close still
        // count.
        if (deadline.hasExpired() || socket_.state() != QAbstractSocket::ConnectedState) return false;
        // At least 1 ms, as a negative wait would mean no time limit.
        socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
}

bool LoopbackClient::waitForClose(std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (socket_.state() == QAbstractSocket::ConnectedState && !deadline.hasExpired()) {
        socket_.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        // Keeps what came before the close for a later take().
        received_ += socket_.readAll();
    }
    return socket_.state() != QAbstractSocket::ConnectedState;
}

QByteArray LoopbackClient::take() {
    received_ += socket_.readAll();
    QByteArray all;
    all.swap(received_);
    return all;
}

} // namespace pupitre::test

/*
 * Drives a bare TCP socket by hand, so a test chooses each byte sent and sees what comes back.
 * Signal handlers append arriving bytes to one buffer and note the close; the waits let those
 * handlers run. Answers are cut from that buffer in order, each starting where the previous one
 * ended.
 */
#include "service/RawConnection.h"

#include "support/WaitUntil.h"

#include <QUrl>

namespace pupitre::test {

RawConnection::RawConnection(const QString& baseUrl, bool reads, const QHostAddress& from)
    : socket_(std::make_unique<QTcpSocket>()) {
    QUrl base(baseUrl);
    if (reads) QObject::connect(socket_.get(), &QTcpSocket::readyRead, socket_.get(), [this] { received_ += socket_->readAll(); });
    else socket_->setReadBufferSize(1);
    QObject::connect(socket_.get(), &QTcpSocket::disconnected, socket_.get(), [this] { closed_ = true; });
    // A refused connection never reaches the disconnected signal, so this ends the constructor's
    // wait early.
    QObject::connect(socket_.get(), &QTcpSocket::errorOccurred, socket_.get(), [this](QAbstractSocket::SocketError) {
        if (socket_->state() != QAbstractSocket::ConnectedState) closed_ = true;
    });
    if (!from.isNull()) socket_->bind(from);
    socket_->connectToHost(base.host(), quint16(base.port()));
    connected_ = waitUntil([this] { return socket_->state() == QAbstractSocket::ConnectedState || closed_; },
                           std::chrono::seconds(10)) &&
                 !closed_;
}

void RawConnection::send(const QByteArray& bytes) {
    if (socket_->state() == QAbstractSocket::ConnectedState) socket_->write(bytes);
}

RawConnection::Reply RawConnection::next(std::chrono::milliseconds bound) {
    Reply reply;
    auto whole = [&] {
        // Once an answer is taken, a further call must not consume the one behind it.
        if (reply.status != 0) return true;
        qsizetype headEnd = received_.indexOf("\r\n\r\n", consumed_);
        if (headEnd < 0) return false;
        QByteArray head = received_.mid(consumed_, headEnd + 4 - consumed_);
        qsizetype length = 0;
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
        // An incomplete body leaves consumed_ untouched, so the next try parses the same head
        // again.
        if (received_.size() < headEnd + 4 + length) return false;
        reply.head = head;
        reply.body = received_.mid(headEnd + 4, length);
        reply.status = head.split(' ').value(1).toInt();
        consumed_ = headEnd + 4 + length;
        return true;
    };
    waitUntil([&] { return whole() || closed_; }, bound);
    whole(); // the answer may have come with the close
    return reply;
}

bool RawConnection::waitClosed(std::chrono::milliseconds bound) {
    return waitUntil([this] { return closed_; }, bound);
}

} // namespace pupitre::test

#include "engine/connections/Socket4GC.h"

namespace pupitre {

Socket4GC::Socket4GC(std::unique_ptr<TcpConnection> tcp, std::string host, std::uint16_t port,
                     std::string endOfLineMode, bool learning)
    : telnetSocket(std::move(tcp), std::move(host), port, std::move(endOfLineMode)), learning_(learning) {}

void Socket4GC::setConnexionProp(const std::string& host, std::uint16_t port, const std::string& endOfLineMode) {
    setConnexionProp(host, port, endOfLineMode, textFraming());
}

void Socket4GC::trace(const std::string& text) {
    if (fileStream) fileStream->write(text, bTrace, bTraceFile);
}

void Socket4GC::received(const std::string& bytes) {
    if (learning_) {
        learnerText(bytes);
        return;
    }
    // Answers of the unit are not interpreted, only traced.
    if (!bTrace) return;
    for (char c : bytes) trace(std::string(1, c));
}

void Socket4GC::learnerText(const std::string& bytes) {
    response_ += bytes;
    if (response_.find('\r') == std::string::npos) return;
    std::string text = std::move(response_);
    // Each handled text is dropped, so a learned code reaches the listener once and a second
    // code arrives without any text of the first.
    response_.clear();
    if (text.find("IR Learner Enabled") != std::string::npos) return;
    if (text.find("IR Learner Disabled") != std::string::npos) return;
    announce(listener_, std::move(text));
}

} // namespace pupitre

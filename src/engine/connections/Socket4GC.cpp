#include "engine/connections/Socket4GC.h"

namespace pupitre {

namespace {

// What a unit answers to a code, as opposed to what its learner sends.
bool isUnitAnswer(const std::string& text) {
    return text.rfind("completeir,", 0) == 0 || text.rfind("busyIR,", 0) == 0 || text.rfind("ERR", 0) == 0;
}

} // namespace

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
    if (bTrace)
        for (char c : bytes) trace(std::string(1, c));
    answerText(bytes);
}

void Socket4GC::answerText(const std::string& bytes) {
    answer_ += bytes;
    std::size_t start = 0;
    for (std::size_t end; (end = answer_.find_first_of("\r\n", start)) != std::string::npos; start = end + 1) {
        std::string line = answer_.substr(start, end - start);
        if (!line.empty() && onAnswer) onAnswer(line);
    }
    answer_.erase(0, start);
    // A peer that never ends its line cannot make the buffer grow without end.
    if (answer_.size() > 4096) answer_.clear();
}

void Socket4GC::learnerText(const std::string& bytes) {
    response_ += bytes;
    // The answer to a code sent before learning began is no learned code.
    for (std::size_t end; isUnitAnswer(response_) && (end = response_.find_first_of("\r\n")) != std::string::npos;) {
        std::string line = response_.substr(0, end);
        std::size_t next = response_.find_first_not_of("\r\n", end);
        response_.erase(0, next == std::string::npos ? response_.size() : next);
        if (onAnswer) onAnswer(line);
    }
    if (response_.find('\r') == std::string::npos) {
        // A learned code is a few kilobytes; a learner that never ends its line cannot make the
        // text grow without end.
        if (response_.size() > MaxLearnedText) response_.clear();
        return;
    }
    std::string text = std::move(response_);
    // Each handled text is dropped, so a learned code reaches the listener once and a second
    // code arrives without any text of the first.
    response_.clear();
    if (text.find("IR Learner Enabled") != std::string::npos) return;
    if (text.find("IR Learner Disabled") != std::string::npos) return;
    announce(listener_, std::move(text));
}

} // namespace pupitre

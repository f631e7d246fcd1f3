#pragma once

#include "engine/TraceWriter.h"
#include "engine/connections/telnetSocket.h"

#include <functional>
#include <string>

namespace pupitre {

// The connection to a Global Caché unit: its command port (infrared "sendir", relay "setstate",
// the learner's "get_IRL" / "stop_IRL") or one of its serial ports. Sending is that of
// telnetSocket, with traces. In learning mode it collects what the unit's IR learner sends and
// hands each learned code to the listener. Each line the unit answers to a code ("completeir",
// "busyIR", "ERR_…") goes to the answer listener, in learning mode too, so that it is never
// taken for a learned code.
class Socket4GC : public telnetSocket {
public:
    // The longest learning text kept while its CR has not come.
    static constexpr std::size_t MaxLearnedText = 64 * 1024;

    explicit Socket4GC(std::unique_ptr<TcpConnection> tcp, std::string host = {}, std::uint16_t port = 0,
                       std::string endOfLineMode = {}, bool learning = false);

    using telnetSocket::setConnexionProp;
    void setConnexionProp(const std::string& host, std::uint16_t port, const std::string& endOfLineMode);

    bool curModeApprentissage() const { return learning_; }
    void setCurModeApprentissage(bool on) { learning_ = on; }
    // Receives learned codes.
    void setCurEcouteur(telnetListener listener) { listener_ = std::move(listener); }
    void stopConnexion() { close(); }
    // The learning text received and not yet handled.
    const std::string& response() const { return response_; }
    void clearResponse() { response_.clear(); }

    // Told of each line the unit sends outside learning mode, without its end of line.
    std::function<void(const std::string& line)> onAnswer;

    bool bTrace = false;
    bool bTraceFile = false;
    TraceWriter* fileStream = nullptr;

protected:
    void trace(const std::string& text) override;
    void received(const std::string& bytes) override;
    void beforeWrite() override { response_.clear(); }

private:
    void learnerText(const std::string& bytes);
    void answerText(const std::string& bytes);

    bool learning_;
    telnetListener listener_;
    std::string response_;
    std::string answer_; // an answer line not ended yet
};

} // namespace pupitre

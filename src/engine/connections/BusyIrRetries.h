#pragma once

#include "engine/EngineFailure.h"
#include "platform/Loop.h"
#include "platform/Timer.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace pupitre {

// Infrared codes that a Global Caché unit refused with "busyIR" because the connector was still
// emitting an earlier code (another controller's, or a long repeat): the same line goes out
// again once the unit reports "completeir" for that connector, or after retryAfterMs, at most
// maxResends times; then the code is given up. Only the engine's own "sendir" lines are sent
// again, and only the latest one for a connector. A unit that answers nothing leaves nothing
// waiting here; errors ("ERR_…") are traced with their meaning and told as failures (a relay's
// refused setstate too), and one about a waiting code gives that code up.
class BusyIrRetries {
public:
    static constexpr int retryAfterMs = 150;
    static constexpr int maxResends = 3;

    // resend writes one line to the command port of the unit at host; trace takes a trace text;
    // gaveUp is told why a code of the engine was not emitted.
    BusyIrRetries(Loop& loop, std::function<void(const std::string& host, const std::string& line)> resend,
                  std::function<void(const std::string& text)> trace,
                  std::function<void(FailureKind kind, const std::string& why)> gaveUp);
    BusyIrRetries(const BusyIrRetries&) = delete;
    BusyIrRetries& operator=(const BusyIrRetries&) = delete;

    // The engine gave this line to the unit at host.
    void sent(const std::string& host, const std::string& line);
    // A line the unit at host sent back.
    void answered(const std::string& host, const std::string& answer);
    // A refused code waits to be sent again.
    bool waiting() const;

private:
    using Key = std::pair<std::string, std::string>; // host, connector
    struct Code {
        std::string line;
        int resends = 0;
        Timer retry; // running while the code waits to go out again
    };

    void refused(const Key& key, Code& code);
    void sendAgain(const Key& key);
    static std::string where(const Key& key);

    Loop& loop_;
    std::function<void(const std::string&, const std::string&)> resend_;
    std::function<void(const std::string&)> trace_;
    std::function<void(FailureKind, const std::string&)> gaveUp_;
    std::map<Key, Code> codes_;
};

} // namespace pupitre

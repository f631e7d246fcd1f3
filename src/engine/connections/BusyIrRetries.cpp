#include "engine/connections/BusyIrRetries.h"

#include "engine/connections/GlobalCacheAnswer.h"

#include <algorithm>

namespace pupitre {

BusyIrRetries::BusyIrRetries(Loop& loop, std::function<void(const std::string&, const std::string&)> resend,
                             std::function<void(const std::string&)> trace,
                             std::function<void(FailureKind, const std::string&)> gaveUp)
    : loop_(loop), resend_(std::move(resend)), trace_(std::move(trace)), gaveUp_(std::move(gaveUp)) {}

std::string BusyIrRetries::where(const Key& key) { return key.second + " of " + key.first; }

void BusyIrRetries::sent(const std::string& host, const std::string& line) {
    std::optional<std::string> connector = GlobalCacheAnswer::sendirConnector(line);
    if (!connector) return;
    Key key{host, *connector};
    auto it = codes_.find(key);
    if (it != codes_.end() && it->second.retry.active())
        trace_("busyIR: the code waiting for " + where(key) + " gives way to a newer one");
    // The newest code of a connector is the one the busy answers are about.
    Code& code = codes_[key];
    code.retry.stop();
    code.line = line;
    code.resends = 0;
}

void BusyIrRetries::answered(const std::string& host, const std::string& text) {
    GlobalCacheAnswer answer = GlobalCacheAnswer::read(text);
    if (answer.kind == GlobalCacheAnswer::Kind::Error) {
        std::string error = "Global Caché " + host + ": " + text + ": " + GlobalCacheAnswer::errorMeaning(answer.errorCode);
        trace_(error);
        // Only the engine writes on this connection: the error answers one of its commands (an
        // infrared code, a relay's setstate), which did not take effect.
        if (!answer.connector.empty()) codes_.erase(Key{host, answer.connector});
        gaveUp_(FailureKind::Refused, error);
        return;
    }
    if (answer.kind == GlobalCacheAnswer::Kind::Other) return;
    Key key{host, answer.connector};
    auto it = codes_.find(key);
    if (it == codes_.end()) return;
    Code& code = it->second;
    if (answer.kind == GlobalCacheAnswer::Kind::BusyIr) {
        // A second refusal of the same emission changes nothing: the code already waits.
        if (!code.retry.active()) refused(key, code);
    } else if (code.retry.active()) {
        // The connector is free: the waiting code goes now.
        sendAgain(key);
    } else {
        codes_.erase(it); // the code went out
    }
}

void BusyIrRetries::refused(const Key& key, Code& code) {
    if (code.resends >= maxResends) {
        std::string failure = "busyIR: " + where(key) + " still busy after the code was sent again " +
                              std::to_string(maxResends) + " times; it is not sent: " + code.line;
        codes_.erase(key);
        trace_(failure);
        gaveUp_(FailureKind::StillBusy, failure);
        return;
    }
    code.retry = loop_.singleShot(retryAfterMs, [this, key] { sendAgain(key); });
}

void BusyIrRetries::sendAgain(const Key& key) {
    auto it = codes_.find(key);
    if (it == codes_.end()) return;
    Code& code = it->second;
    code.retry.stop();
    ++code.resends;
    trace_("busyIR: " + where(key) + " sent again (" + std::to_string(code.resends) + " of " +
           std::to_string(maxResends) + ")");
    resend_(key.first, code.line);
}

bool BusyIrRetries::waiting() const {
    return std::any_of(codes_.begin(), codes_.end(), [](const auto& entry) { return entry.second.retry.active(); });
}

} // namespace pupitre

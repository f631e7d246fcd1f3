#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pupitre {

// The OPEN password exchange of OpenWebNet gateways: a gateway that wants a password answers
// the request for a channel with a nonce, "*#" digits "##", and opens the channel once the
// client answers "*#" + the code of that nonce + "##". The code comes from the gateway's
// numeric password and the nonce by the public OPEN algorithm.
class OpenPassword {
public:
    // The code for a nonce (its digits), as decimal digits; nothing when the password is not a
    // number that fits the algorithm's 32 bits or the nonce holds something else than digits.
    static std::optional<std::string> answer(const std::string& password, const std::string& nonceDigits);
    // The digits of a nonce frame ("*#603356072##" gives "603356072"); nothing for any other text.
    static std::optional<std::string> nonceOf(const std::string& frame);
    // The frame that answers a nonce with its code.
    static std::string answerFrame(const std::string& code) { return "*#" + code + "##"; }

private:
    static std::uint32_t code(std::uint32_t password, const std::string& nonceDigits);
};

} // namespace pupitre

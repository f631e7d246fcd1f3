/*
 * Opens, finds and ends sessions on top of a SessionStore. An id is 32 random bytes written as
 * text; its digest is the store's key, and the CSRF token is computed again from the id whenever
 * it is needed.
 */
#include "ApiSessions.h"

#include <sodium.h>

#include <cctype>
#include <cstring>

namespace pupitre::service {

namespace {

std::string hexOf(const unsigned char* bytes, std::size_t size) {
    // One character more than the digits, for the null that sodium_bin2hex writes; pop_back
    // removes it.
    std::string hex(size * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, size);
    hex.pop_back();
    return hex;
}

// Hashes the purpose with the id as key, so the two purposes give unrelated results and the stored
// digest does not reveal the CSRF token. libsodium accepts keys of 16 to 64 bytes, which 43
// characters fit.
std::string keyed(const std::string& id, const char* purpose) {
    unsigned char out[32];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(purpose), std::strlen(purpose),
                       reinterpret_cast<const unsigned char*>(id.data()), id.size());
    return hexOf(out, sizeof out);
}

} // namespace

bool ApiSessions::looksLikeId(const std::string& id) {
    // 32 bytes are 256 bits, at 6 bits a character 43 characters without padding.
    if (id.size() != 43) return false;
    for (char c : id)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

std::string ApiSessions::digestOf(const std::string& id) { return keyed(id, "pupitre session"); }

std::string ApiSessions::csrfOf(const std::string& id) { return keyed(id, "pupitre csrf"); }

ApiSessions::Opened ApiSessions::open(const std::string& member, const std::string& user) {
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    char text[sodium_base64_ENCODED_LEN(sizeof random, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
    sodium_bin2base64(text, sizeof text, random, sizeof random, sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    std::string id = text;
    std::int64_t now = clock_();
    // Each sign-in also clears out expired sessions, including those whose cookie is not presented
    // again.
    store_.removeExpired(now - IdleMs, now - MaxMs);
    store_.create(digestOf(id), {member, user, now, now});
    return {id, csrfOf(id)};
}

std::optional<ApiSessions::Current> ApiSessions::resolve(const std::string& id) {
    if (!looksLikeId(id)) return std::nullopt;
    std::string digest = digestOf(id);
    std::optional<SessionStore::Record> record = store_.find(digest);
    if (!record) return std::nullopt;
    std::int64_t now = clock_();
    // Reaching a limit ends the session: last used at 0, it lives at 1,799,999 ms and is gone at
    // 1,800,000.
    if (now - record->usedMs >= IdleMs || now - record->createdMs >= MaxMs) {
        store_.remove(digest);
        return std::nullopt;
    }
    // The stored time can lag by up to 15 seconds: a use 14,999 ms after the last write is not
    // recorded.
    if (now - record->usedMs >= TouchMs) store_.touch(digest, now);
    return Current{record->member, record->user, digest, csrfOf(id)};
}

void ApiSessions::close(const std::string& id) {
    if (looksLikeId(id)) store_.remove(digestOf(id));
}

} // namespace pupitre::service

/*
 * Runs an asynchronous conversation with the IR database: a sign-in fetches an API key, and each
 * list request then carries that key in its query. Two counters number the sign-ins and the
 * requests, and a callback whose number is no longer the newest is ignored. A request made during
 * a sign-in, or refused for a stale key, is parked in the single waiting slot until the key
 * arrives. Answers are stored before the listener is told, so it can read them from inside its
 * callback.
 */
#include "ircodes/IRDB.h"

#include "ircodes/IRDBPath.h"
#include "platform/Http.h"
#include "platform/Platform.h"
#include "platform/UrlText.h"

#include <algorithm>
#include <cctype>

namespace pupitre {

namespace {

// A field as text: strings as they are, numbers written out (the database gives some ids as
// numbers), anything else or nothing "".
std::string textOf(const nlohmann::json& object, const char* field) {
    // readApiKey passes a null value here when the answer has no "Account", and find needs an
    // object.
    if (!object.is_object()) return "";
    auto found = object.find(field);
    if (found == object.end()) return "";
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return std::to_string(found->get<long long>());
    if (found->is_number()) return found->dump();
    return "";
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of an accented UTF-8 letter can be in a plain char.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

} // namespace

// The sign-in starts in the body, once all members, alive_ included, are built, because its
// callbacks use them.
IRDB::IRDB(Platform& platform, IRDB_Listener listener) : platform_(platform), listener_(std::move(listener)) {
    signIn();
}

// Reading the answers.

std::vector<IRDBItem> IRDB::readList(const nlohmann::json& answer, const char* idField, const char* labelField) {
    std::vector<IRDBItem> items;
    if (!answer.is_array()) return items;
    // Entries that are not objects are skipped; an object without one of the fields still gives an
    // item, with "" in its place.
    for (const nlohmann::json& entry : answer)
        if (entry.is_object()) items.push_back({textOf(entry, idField), textOf(entry, labelField)});
    return items;
}

std::array<std::string, 4> IRDB::readCodes(const nlohmann::json& answer) {
    return {textOf(answer, "Code1"), textOf(answer, "HexCode1"), textOf(answer, "Code2"), textOf(answer, "HexCode2")};
}

std::string IRDB::readApiKey(const nlohmann::json& answer) {
    return answer.is_object() ? textOf(answer.value("Account", nlohmann::json()), "ApiKey") : "";
}

std::vector<IRDBItem> IRDB::searchBrandsBeginningWith(const std::string& prefix) const {
    std::vector<IRDBItem> found;
    if (!brands_) return found;
    std::string wanted = lowered(prefix);
    // Searching backwards from position 0 can match only there, so "so" finds "Sony" but not
    // "Resonance".
    for (const IRDBItem& brand : *brands_)
        if (lowered(brand.label).rfind(wanted, 0) == 0) found.push_back(brand);
    return found;
}

// Sign-in.

void IRDB::signIn() { startSignIn(true); }

// Starts over with freshly read settings and no key. With announce false, as after a 401, a
// successful sign-in is not reported to the listener, which sees only the answer of the request
// sent again.
void IRDB::startSignIn(bool announce) {
    settings_ = IRDBSettings::read(platform_);
    // The new number makes the callbacks of an earlier, slower sign-in recognise themselves as
    // outdated.
    unsigned attempt = ++signInAttempt_;
    signingIn_ = true;
    signInFailed_ = false;
    apiKey_.clear();
    platform_.secureStore().get(IRDBSettings::passwordEntry(platform_),
                                alive_.wrap([this, attempt, announce](std::optional<std::string> password) {
                                    if (attempt != signInAttempt_) return;
                                    // Without a URL, a user or a password the attempt ends as a
                                    // failure before anything goes over the network.
                                    if (!settings_.complete() || !password || password->empty())
                                        return signInEnded(attempt, announce, nullptr);
                                    postSignIn(attempt, announce, *password);
                                }));
}

void IRDB::postSignIn(unsigned attempt, bool announce, const std::string& password) {
    HttpRequest post;
    post.method = "POST";
    post.url = base() + LOGIN;
    post.headers = {{"Content-type", "application/json"}};
    // The JSON library escapes quotes and backslashes in the user name or password.
    post.body = nlohmann::json{{"Email", settings_.user}, {"Password", password}}.dump();
    post.idleTimeoutMs = RequestTimeoutMs;
    platform_.http().send(std::move(post), alive_.wrap([this, attempt, announce](const HttpResult& result) {
        if (attempt == signInAttempt_) signInEnded(attempt, announce, &result);
    }));
}

// Closes a sign-in, with a null result when no request was sent. Success is judged by the key
// alone: a failed request, a body that is not JSON and an answer without a key all leave it empty.
void IRDB::signInEnded(unsigned attempt, bool announceIt, const HttpResult* result) {
    signingIn_ = false;
    if (result && result->ok) {
        // With these arguments parse returns a discarded value on malformed text instead of
        // throwing.
        nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
        if (!answer.is_discarded()) apiKey_ = readApiKey(answer);
    }
    signInFailed_ = apiKey_.empty();
    // The slot is emptied before the listener is told, since it may ask for something new from
    // inside its callback.
    std::optional<Request> waiting = std::move(waiting_);
    waiting_.reset();
    if (signInFailed_) {
        // Whatever waited for the key fails with the sign-in.
        if (announceIt || waiting) announce(IRDB_Event::ERROR_RETURNED);
        return;
    }
    if (announceIt) announce(IRDB_Event::API_KEY_RETURNED);
    // The listener may just have made a request of its own. If serial 3 waited and the listener
    // asked for serial 4, then 3 is outdated and is not sent.
    if (waiting && attempt == signInAttempt_ && waiting->serial == latest_) send(std::move(*waiting));
}

// Requests.

void IRDB::getBRANDS() { request(BRANDS, BRANDS); }
void IRDB::getDEVICE_TYPES(const std::string& brand) { request(DEVICE_TYPES, IRDBPath::fill(DEVICE_TYPES, brand)); }
void IRDB::getMODELS(const std::string& brand, const std::string& deviceType) {
    request(MODELS, IRDBPath::fill(MODELS, brand, deviceType));
}
void IRDB::getFUNCTIONS(const std::string& codeSet) { request(FUNCTIONS, IRDBPath::fill(FUNCTIONS, codeSet)); }
void IRDB::getCODES(const std::string& codeSet, const std::string& function) {
    request(CODES, IRDBPath::fill(CODES, codeSet, function));
}

// Taking a new serial makes every earlier request outdated, whether it is on its way or waiting.
void IRDB::request(const std::string& command, std::string path) {
    commandInFlight_ = command;
    Request next{command, std::move(path), ++latest_, false};
    if (signingIn_) {
        // There is one slot, so a newer request takes the place of the one that waited.
        waiting_ = std::move(next);
        return;
    }
    send(std::move(next));
}

void IRDB::send(Request request) {
    HttpRequest get;
    // The key is read at the moment of sending, so a request that waited for a sign-in carries the
    // new one.
    get.url = base() + request.path + "?apikey=" + UrlText::encodeComponent(apiKey_) + "&output=direct";
    get.idleTimeoutMs = RequestTimeoutMs;
    platform_.http().send(std::move(get), alive_.wrap([this, request](const HttpResult& result) {
        // An answer to a request that a newer one replaced is dropped.
        if (request.serial == latest_) answered(request, result);
    }));
}

void IRDB::answered(const Request& request, const HttpResult& result) {
    if (!result.ok && result.status == 401 && !request.resent) {
        // The key is stale (the database gives a new one at every sign-in): sign in, send again.
        Request again = request;
        // The mark allows one retry: a second 401 falls through to the error below instead of
        // signing in again without end. The copy keeps its serial, so a newer request still
        // replaces it.
        again.resent = true;
        waiting_ = std::move(again);
        startSignIn(false);
        return;
    }
    if (!result.ok) return announce(IRDB_Event::ERROR_RETURNED);
    nlohmann::json answer = nlohmann::json::parse(result.body, nullptr, false);
    if (answer.is_discarded()) return;
    interpret(request.command, answer);
}

// Stores the answer under the kind of its request, then announces it. JSON of an unexpected shape
// gives an empty list, and the event is sent all the same.
void IRDB::interpret(const std::string& command, const nlohmann::json& answer) {
    if (command == BRANDS) {
        brands_ = readList(answer, "$id", "Name");
        announce(IRDB_Event::BRANDS_RETURNED);
    } else if (command == DEVICE_TYPES) {
        deviceTypes_ = readList(answer, "$id", "Type");
        announce(IRDB_Event::DEVICE_TYPES_RETURNED);
    } else if (command == MODELS) {
        models_ = readList(answer, "ID", "Name");
        announce(IRDB_Event::MODELS_RETURNED);
    } else if (command == FUNCTIONS) {
        functions_ = readList(answer, "$id", "Function");
        announce(IRDB_Event::FUNCTIONS_RETURNED);
    } else if (command == CODES) {
        codes_ = readCodes(answer);
        announce(IRDB_Event::CODES_RETURNED);
    }
}

// The request paths begin with "/", so slashes at the end of the configured URL are dropped to
// avoid a double one.
std::string IRDB::base() const {
    std::string url = settings_.baseUrl;
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

void IRDB::announce(const char* type) {
    // The listener may replace itself while it is told.
    IRDB_Listener listener = listener_;
    if (listener) listener(IRDB_Event(type));
}

} // namespace pupitre

/*
 * Takes an API request from its raw target to a finished answer. handle decodes and splits the
 * path, refuses a change whose Origin does not match, then passes the work to the Runner; a
 * sign-in first goes through the throttle and the identity check. The closing step, finish, adds
 * the security headers, writes the log line and calls the reply, and it shares a Parsed record
 * with the work so that the log can name the member. guarded wants a living session, and the CSRF
 * token for a change, before HomeApi sees the call. Callbacks hold this, so the router must
 * outlive the requests in flight.
 */
#include "ApiRouter.h"

#include "ApiMessages.h"
#include "FieldRules.h"
#include "PasswordHash.h"
#include "QueryText.h"

#include <algorithm>
#include <cctype>

namespace pupitre::service {

// Held by shared_ptr because it is filled in two stages: handle sets the path, segments and query,
// and the session check or the sign-in sets the member later, perhaps on a worker. finish reads it
// once the answer is there.
struct ApiRouter::Parsed {
    std::string path; // decoded, "/api/…"
    std::vector<std::string> segments;
    std::map<std::string, std::string> query;
    std::string member; // for the log, once known
};

namespace {

// Whatever is not GET or HEAD counts as a change, unknown methods included, so a new method falls
// under the Origin and CSRF checks by default.
bool isChange(const std::string& method) { return method != "GET" && method != "HEAD"; }

// The characters pass as unsigned char because std::tolower is undefined for negative values,
// which bytes above 127 can be in a plain char.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The bare type without parameters: "Application/JSON ; charset=utf-8" is cut at the semicolon and
// loses its trailing space, which gives "application/json". Without a semicolon, find returns npos
// and the whole text is kept; an absent header gives "".
std::string mediaType(const ApiRequest& request) {
    std::string type = lower(request.field("content-type"));
    type = type.substr(0, type.find(';'));
    while (!type.empty() && type.back() == ' ') type.pop_back();
    return type;
}

// The counterpart of ApiReply::etag: W/"7" and "7" both become 7, the bare revision. An absent
// header gives nullopt and an empty one gives "", so the home's routes can tell a missing revision
// from an empty one.
std::optional<std::string> ifMatch(const ApiRequest& request) {
    if (!request.hasField("if-match")) return std::nullopt;
    std::string value = request.field("if-match");
    if (value.size() >= 2 && value.substr(0, 2) == "W/") value = value.substr(2);
    // The size test keeps a lone quote, which is both front and back, from being taken as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
}

} // namespace

// Members are built in the order of their declaration: parts_ first, so that sessions_ and home_
// read from it and not from the argument already moved away. The callback lets home_ end a
// member's other sessions; it uses sessions_, which is declared before home_ and therefore
// destroyed after it.
ApiRouter::ApiRouter(Parts parts)
    : parts_(std::move(parts)), sessions_(parts_.sessions, parts_.clock),
      home_(parts_.data, parts_.members,
            [this](const std::string& member, const std::string& kept) { sessions_.endOthers(member, kept); }) {}

// Dresses the service clock's milliseconds as a steady_clock time, so that the throttle follows
// the same clock as the sessions. The result shares no origin with steady_clock::now(); compare it
// only with other values made here.
std::chrono::steady_clock::time_point ApiRouter::throttleTime() const {
    return std::chrono::steady_clock::time_point(std::chrono::milliseconds(parts_.clock()));
}

// Decides whether the session cookie gets the Secure attribute. The service may itself speak plain
// HTTP behind a proxy, so it goes by the forwarded protocol or by the scheme of the page's Origin.
bool ApiRouter::overHttps(const ApiRequest& request) {
    return lower(request.field("x-forwarded-proto")) == "https" || request.field("origin").rfind("https://", 0) == 0;
}

bool ApiRouter::sameOrigin(const ApiRequest& request) {
    std::string origin = request.field("origin");
    std::string host = request.field("host");
    if (origin.empty() || host.empty()) return false;
    return origin == "http://" + host || origin == "https://" + host;
}

// Reads each Cookie field pair by pair and returns the first match. In "a=1; pupitre_session=XYZ"
// the second pair starts with a space, which is trimmed before the name is compared, and "XYZ"
// comes back. Without a match the result is "", which ApiSessions::resolve turns down because of
// its length.
std::string ApiRouter::cookie(const ApiRequest& request) {
    for (const auto& [name, value] : request.fields) {
        if (name != "cookie") continue;
        std::size_t at = 0;
        while (at < value.size()) {
            std::size_t end = value.find(';', at);
            std::string pair = value.substr(at, end == std::string::npos ? std::string::npos : end - at);
            at = end == std::string::npos ? value.size() : end + 1;
            std::size_t start = pair.find_first_not_of(' ');
            if (start == std::string::npos) continue;
            pair = pair.substr(start);
            // The equals sign is part of the prefix, so a cookie whose name merely begins the same
            // way does not match.
            std::string prefix = std::string(CookieName) + "=";
            if (pair.compare(0, prefix.size(), prefix) == 0) return pair.substr(prefix.size());
        }
    }
    return {};
}

void ApiRouter::secure(Answer& answer) {
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
    answer.headers.emplace_back("Content-Security-Policy",
                                "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; "
                                "connect-src 'self'; object-src 'none'; base-uri 'none'; form-action 'self'; "
                                "frame-ancestors 'none'");
    answer.headers.emplace_back("X-Frame-Options", "DENY");
    answer.headers.emplace_back("Referrer-Policy", "no-referrer");
}

// Each path through here ends in one call of finish, at once for an early refusal or later through
// the Runner. A return that skipped it would leave the client without an answer and the log
// without a line.
void ApiRouter::handle(ApiRequest request, Reply reply) {
    auto parsed = std::make_shared<Parsed>();
    // The request moves to shared ownership because the work may run after handle has returned;
    // finish and the work each hold a reference.
    auto shared = std::make_shared<ApiRequest>(std::move(request));
    Reply finish = [this, parsed, shared, reply = std::move(reply)](Answer answer) {
        secure(answer);
        QueryText::Keys keys;
        if (!parsed->member.empty()) keys["member"] = parsed->member;
        // The path and the member only: never a body, a cookie or a token.
        parts_.log.write({parsed->path.empty() ? std::string("/api/") : parsed->path, shared->method.substr(0, 16), &keys,
                          &answer, ""});
        reply(std::move(answer));
    };
    const ApiRequest& req = *shared;
    std::size_t question = req.target.find('?');
    std::optional<std::string> path = QueryText::decode(req.target.substr(0, question));
    std::optional<QueryText::Keys> query =
        QueryText::parse(question == std::string::npos ? std::string() : req.target.substr(question + 1));
    if (!path || !query) return finish(ApiReply::error(400, ApiKeys::Invalid));
    parsed->path = *path;
    for (const auto& [name, value] : *query) parsed->query[name] = value;
    // Drops the five characters of "/api/". A bare "/api" is shorter, leaves no segments and is
    // answered 404 below.
    std::string rest = path->size() > 5 ? path->substr(5) : std::string();
    // The bound is <= so that a trailing slash is noticed: for "session/" the second round starts
    // at 8, the size, finds an empty segment and answers 404. Segments are tested after decoding,
    // so an encoded ".." is refused as well.
    for (std::size_t at = 0; at <= rest.size() && !rest.empty();) {
        std::size_t slash = rest.find('/', at);
        std::string segment = rest.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (segment.empty() || segment == "." || segment == "..") return finish(ApiReply::error(404, ApiKeys::NotFound));
        parsed->segments.push_back(segment);
        if (slash == std::string::npos) break;
        at = slash + 1;
    }
    if (parsed->segments.empty()) return finish(ApiReply::error(404, ApiKeys::NotFound));
    // A change from another site's page is refused before anything else is looked at.
    if (isChange(req.method) && !sameOrigin(req)) return finish(ApiReply::error(403, ApiKeys::Origin));
    if (parsed->segments.size() == 1 && parsed->segments[0] == "session") {
        // Sign-in stays out of the Runner for now and asks for no CSRF token, as there is no
        // session yet to derive one from; the Origin check above already applies to it.
        if (req.method == "POST") return signIn(req, parsed, finish);
        if (req.method != "GET" && req.method != "HEAD" && req.method != "DELETE")
            return finish(ApiReply::error(405, ApiKeys::Method));
    }
    parts_.runner(
        [this, shared, parsed]() -> Answer {
            // Failures become answers here, so this work hands no standard exception on to the
            // Runner. The exception's own text goes into failure, while the JSON body carries only
            // the general message of the key.
            try {
                if (parsed->segments.size() == 1 && parsed->segments[0] == "session") return sessionAnswer(*shared, parsed);
                return guarded(*shared, parsed);
            } catch (const StorageUnavailable& away) {
                Answer answer = ApiReply::error(503, ApiKeys::Unavailable);
                answer.retryAfterSeconds = 1;
                answer.failure = away.what();
                return answer;
            } catch (const std::exception& fault) {
                Answer answer = ApiReply::error(500, ApiKeys::Server);
                answer.failure = fault.what();
                return answer;
            }
        },
        finish);
}

// The order matters: the session comes first because the expected CSRF token is derived from it,
// and the member is noted before the token check so that the log line of a 403 names them too.
Answer ApiRouter::guarded(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed) {
    std::optional<ApiSessions::Current> session = sessions_.resolve(cookie(request));
    if (!session) return ApiReply::error(401, ApiKeys::Session);
    parsed->member = session->member;
    if (isChange(request.method) && !PasswordHash::sameText(request.field(CsrfField), session->csrf))
        return ApiReply::error(403, ApiKeys::Token);
    ApiCall call;
    call.member = session->member;
    call.user = session->user;
    call.sessionDigest = session->digest;
    // The home's routes see HEAD as GET and need no case of their own for it.
    call.method = request.method == "HEAD" ? "GET" : request.method;
    call.segments = parsed->segments;
    call.query = parsed->query;
    call.body = request.body;
    call.contentType = mediaType(request);
    call.ifMatch = ifMatch(request);
    return home_.handle(call);
}

// Serves GET, HEAD and DELETE of the session. It checks the token itself for DELETE, since this
// path does not pass through guarded.
Answer ApiRouter::sessionAnswer(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed) {
    std::string id = cookie(request);
    std::optional<ApiSessions::Current> session = sessions_.resolve(id);
    if (!session) return ApiReply::error(401, ApiKeys::Session);
    parsed->member = session->member;
    if (request.method == "DELETE") {
        if (!PasswordHash::sameText(request.field(CsrfField), session->csrf)) return ApiReply::error(403, ApiKeys::Token);
        sessions_.close(id);
        Answer answer = ApiReply::noContent();
        // A browser drops a cookie when it receives the same name and path with Max-Age=0, so Path
        // must match the one set at sign-in.
        answer.headers.emplace_back("Set-Cookie", std::string(CookieName) +
                                                      "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0" +
                                                      (overHttps(request) ? "; Secure" : ""));
        return answer;
    }
    // Gives the page its CSRF token again after a reload, with the two limits in seconds: 1800
    // without use and 43200 in all.
    return ApiReply::json(200, Json{{"member", session->member},
                                    {"user", session->user},
                                    {"csrf", session->csrf},
                                    {"idleSeconds", ApiSessions::IdleMs / 1000},
                                    {"maxSeconds", ApiSessions::MaxMs / 1000}});
}

// Cheap checks come first: type, size and shape of the body, then the throttle, and the password
// check last. The session is opened only after an Accepted verdict.
void ApiRouter::signIn(const ApiRequest& request, const std::shared_ptr<Parsed>& parsed, Reply finish) {
    if (mediaType(request) != "application/json") return finish(ApiReply::error(415, ApiKeys::MediaType));
    if (request.body.size() > 4096) return finish(ApiReply::error(413, ApiKeys::TooLarge));
    // With exceptions turned off, malformed text gives a discarded value, which is not an object,
    // so the next test covers both bad syntax and a body such as [1].
    Json body = Json::parse(request.body, nullptr, false);
    if (!body.is_object()) return finish(ApiReply::error(400, ApiKeys::Json));
    for (const char* field : {"member", "user", "password"})
        if (!body.contains(field) || !body[field].is_string()) return finish(ApiReply::error(400, ApiKeys::Required, field));
    std::string member = body["member"].get<std::string>();
    std::string user = body["user"].get<std::string>();
    std::string password = body["password"].get<std::string>();
    // A malformed member key gets the same answer as a wrong password, and does so before the
    // throttle is asked.
    if (!FieldRules::isKey(member)) return finish(ApiReply::error(401, ApiKeys::Identification));
    std::string address = SignInThrottle::addressKey(request.clientAddress);
    SignInThrottle::Decision decision = parts_.throttle.check(member, address, throttleTime());
    if (!decision) {
        Answer answer = ApiReply::error(429, ApiKeys::TooManyAttempts);
        // Rounded up to whole seconds and at least 1: a count of 1000 gives 1, and 1001 gives 2.
        // Rounding down would invite the client back too early.
        answer.retryAfterSeconds = int(std::max<long long>(1, (decision.wait.count() + 999) / 1000));
        return finish(std::move(answer));
    }
    bool https = overHttps(request);
    // The callback may run after signIn has returned, so it captures copies and not the request;
    // finish keeps the shared state alive.
    parts_.identity.check(member, user, password, [this, parsed, member, user, address, https,
                                                   finish](const IdentityCheck::Result& result) {
        using Verdict = IdentityCheck::Verdict;
        if (result.verdict == Verdict::Refused) {
            parts_.throttle.recordFailure(member, address, throttleTime());
            return finish(ApiReply::error(401, ApiKeys::Identification));
        }
        // The check came to no verdict on the password, so the attempt is recorded neither as a
        // failure nor as a success. Failed answers 500; other verdicts answer 503 and ask for a
        // retry after a second.
        if (result.verdict != Verdict::Accepted) {
            parts_.throttle.abandon(member, address);
            Answer answer = ApiReply::error(result.verdict == Verdict::Failed ? 500 : 503,
                                            result.verdict == Verdict::Failed ? ApiKeys::Server : ApiKeys::Unavailable);
            if (answer.status == 503) answer.retryAfterSeconds = 1;
            return finish(std::move(answer));
        }
        parts_.throttle.recordSuccess(member, address);
        // Set before the session is stored, so that the log names the member even if the store
        // turns out to be away.
        parsed->member = member;
        // Opening the session writes to the store, so it goes through the Runner like other store
        // work.
        parts_.runner(
            [this, member, user, https]() -> Answer {
                try {
                    ApiSessions::Opened opened = sessions_.open(member, user);
                    Answer answer = ApiReply::json(200, Json{{"member", member},
                                                             {"user", user},
                                                             {"csrf", opened.csrf},
                                                             {"idleSeconds", ApiSessions::IdleMs / 1000},
                                                             {"maxSeconds", ApiSessions::MaxMs / 1000}});
                    answer.headers.emplace_back("Set-Cookie", std::string(CookieName) + "=" + opened.id +
                                                                  "; Path=/; HttpOnly; SameSite=Strict; Max-Age=" +
                                                                  std::to_string(ApiSessions::MaxMs / 1000) +
                                                                  (https ? "; Secure" : ""));
                    return answer;
                } catch (const StorageUnavailable&) {
                    Answer answer = ApiReply::error(503, ApiKeys::Unavailable);
                    answer.retryAfterSeconds = 1;
                    return answer;
                }
            },
            finish);
    });
}

} // namespace pupitre::service

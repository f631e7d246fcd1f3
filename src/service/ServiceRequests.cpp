/*
 * Turns a request description into a URL or a local file read and hands the outcome to a callback
 * as a ServiceAnswer. send picks the route through readsLocally; both routes end in parse, so a
 * caller handles a network failure, a missing file and malformed XML alike, through ok and error.
 * getFile stands apart: it takes a relative URL, adds no identity or command, and passes on the
 * raw HttpResult.
 */
#include "service/ServiceRequests.h"

#include "platform/UrlText.h"

namespace pupitre {

namespace {

ServiceAnswer parse(const std::string& bytes) {
    ServiceAnswer answer;
    auto doc = std::make_shared<pugi::xml_document>();
    auto result = doc->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    // A document without a root element counts as a failure, so an answer with ok set has a root
    // to read.
    if (!result || !doc->document_element()) {
        answer.error = std::string("not a well-formed XML answer: ") + result.description();
        return answer;
    }
    answer.ok = true;
    answer.document = std::move(doc);
    return answer;
}

ServiceAnswer fromHttp(const HttpResult& result) {
    if (result.ok) return parse(result.body);
    ServiceAnswer failed;
    failed.error = result.error;
    return failed;
}

// Only the value is encoded; the name goes in as written.
std::string key(const std::string& name, const std::string& value) {
    return "&" + name + "=" + UrlText::encodeComponent(value);
}

} // namespace

ServiceRequests::ServiceRequests(Platform& platform, RequestIdentitySource identity)
    : platform_(platform), identity_(std::move(identity)) {}

// All three conditions are needed: a SiteDistant request, or one that names no local file, goes to
// the network even in local mode.
bool ServiceRequests::readsLocally(const Request& request) const {
    return request.base == Base::SiteURL && identity_().localMode && !request.localFile.empty();
}

std::string ServiceRequests::onlineUrl(const Request& request) const {
    // One snapshot serves the whole URL, so the base and the identity keys belong to the same
    // state.
    RequestIdentity id = identity_();
    std::string url = request.base == Base::SiteDistant ? id.remoteBase : id.currentBase;
    // No separator is inserted, so the base has to end with its own. "Salle.php" and "fgetAll"
    // give the base followed by "Salle.php?Cmde=fgetAll", then the identity, the request's keys
    // and the time.
    url += request.endpoint + "?Cmde=" + request.command;
    switch (request.identity) {
    case Identity::Full: url += id.fullIdentity; break;
    case Identity::MemberOnly:
        url += key("KMembre", id.memberKey) + key("Pseudo", id.userName) + key("MDP", id.password);
        break;
    case Identity::MemberAndSkin:
        url += key("KMembre", id.memberKey) + key("Pseudo", id.userName) + key("MDP", id.password) +
               key("KSkin", id.skin);
        break;
    case Identity::None: break;
    }
    for (const auto& [name, value] : request.keys) url += key(name, value);
    // The clock value makes the URL differ from one moment to the next, so two calls to target for
    // the same request may not return equal text.
    return url + "&var=" + std::to_string(platform_.loop().nowMs());
}

std::string ServiceRequests::target(const Request& request) const {
    return readsLocally(request) ? request.localFile : onlineUrl(request);
}

void ServiceRequests::send(const Request& request, Callback done) {
    if (readsLocally(request)) {
        readLocal(request.localFile, std::move(done));
        return;
    }
    HttpRequest http;
    http.url = onlineUrl(request);
    http.idleTimeoutMs = IdleTimeoutMs;
    platform_.http().send(std::move(http), alive_.wrap([done](const HttpResult& result) { done(fromHttp(result)); }));
}

// The file is read when the posted task runs, not when the request is made, so the answer holds
// the content of that later moment. A missing file still reaches done, with ok left false.
void ServiceRequests::readLocal(const std::string& file, Callback done) {
    // Answered on a later turn of the loop, as a network answer would be.
    platform_.loop().post(alive_.wrap([this, file, done] {
        auto bytes = platform_.storage().read(file);
        if (!bytes) {
            ServiceAnswer missing;
            missing.error = "local file missing: " + file;
            done(missing);
            return;
        }
        done(parse(*bytes));
    }));
}

// Uses the remote base even in local mode. wantBytes also selects the size limit, so a picture
// asked for as text would be held to the document's limit.
void ServiceRequests::getFile(const std::string& relativeUrl, bool wantBytes,
                              std::function<void(const HttpResult&)> done,
                              std::function<void(std::int64_t, std::int64_t)> progress) {
    HttpRequest http;
    http.url = identity_().remoteBase + relativeUrl;
    http.idleTimeoutMs = IdleTimeoutMs;
    http.wantBytes = wantBytes;
    http.maxBytes = wantBytes ? HttpRequest::PictureLimit : HttpRequest::DocumentLimit;
    http.progress = std::move(progress);
    platform_.http().send(std::move(http), alive_.wrap(std::move(done)));
}

// Transfer errors and parse errors both arrive as an answer without ok, since the result goes
// through fromHttp as in send.
void ServiceRequests::getDocument(const std::string& relativeUrl, Callback done) {
    getFile(relativeUrl, false, [done](const HttpResult& result) { done(fromHttp(result)); });
}

} // namespace pupitre

/*
 * Chooses between two configured bodies for each request, after an optional check of credentials.
 * configure() turns the configuration into the state path, the wanted query values and the full
 * Authorization text; answer() then only compares the request with them. Both results of those
 * comparisons go into the request's log fields.
 */
#include "HttpDevice.h"

#include "ConfigFields.h"

#include <QUrlQuery>

namespace pupitre::homesim {

namespace {

// Header names are compared without regard to case; a request without the header gives an empty
// string, which cannot equal the expected text since that starts with "Basic ".
std::string authorizationOf(const QHttpServerRequest& request) {
    for (const auto& [name, value] : request.headers())
        if (name.compare("authorization", Qt::CaseInsensitive) == 0) return value.toStdString();
    return {};
}

} // namespace

bool HttpDevice::configure(std::string& error) {
    std::string where = "device \"" + name() + "\"";
    ConfigFields fields(settings_.config, where);
    fields.text("body", body_).text("contentType", contentType_);
    const nlohmann::json& config = settings_.config;
    if (fields.ok() && config.contains("state")) {
        ConfigFields state(config["state"], where + " \"state\"");
        std::string path;
        state.text("path", path).text("body", stateBody_);
        // A "state" object without a path is an error, as no request could be recognised by it.
        if (state.ok() && path.empty()) state.fail("\"path\" is missing");
        if (state.ok() && config["state"].contains("query")) {
            const nlohmann::json& query = config["state"]["query"];
            if (!query.is_object()) state.fail("\"query\" must be an object of texts");
            else
                for (const auto& [key, value] : query.items()) {
                    if (!value.is_string()) state.fail("\"query\" must be an object of texts");
                    else stateQuery_[key] = value.get<std::string>();
                }
        }
        fields.adopt(state);
        statePath_ = path;
    }
    if (fields.ok() && config.contains("basicAuth")) {
        ConfigFields auth(config["basicAuth"], where + " \"basicAuth\"");
        std::string user, password;
        auth.text("user", user).text("password", password);
        fields.adopt(auth);
        QByteArray credentials = QByteArray::fromStdString(user + ":" + password).toBase64();
        // The whole header value is prepared once: user "a" and password "b" give "a:b", hence
        // "Basic YTpi". The later comparison is exact, so "basic YTpi" is refused.
        expectedAuthorization_ = "Basic " + credentials.toStdString();
    }
    error = fields.error();
    return fields.ok();
}

// The decoded path must be equal and each configured query value present; other parameters are
// ignored. With "id" wanted as "5", "?id=5&x=1" matches and "?id=6" does not. With no configured
// query, the path alone decides.
bool HttpDevice::isStateRead(const QHttpServerRequest& request) const {
    if (!statePath_ || request.url().path(QUrl::FullyDecoded).toStdString() != *statePath_)
        return false;
    QUrlQuery query(request.url());
    for (const auto& [key, value] : stateQuery_) {
        QString wanted = QString::fromStdString(key);
        if (!query.hasQueryItem(wanted) ||
            query.queryItemValue(wanted, QUrl::FullyDecoded).toStdString() != value)
            return false;
    }
    return true;
}

HttpAnswer HttpDevice::answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) {
    HttpAnswer reply;
    reply.contentType = QByteArray::fromStdString(contentType_);
    if (expectedAuthorization_) {
        bool authorized = authorizationOf(request) == *expectedAuthorization_;
        logFields["authorized"] = authorized;
        // Returns before the state check, so a refused request gets an empty body and its log line
        // has no "stateRead".
        if (!authorized) {
            reply.status = 401;
            reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"" + QByteArray::fromStdString(name()) + "\""});
            return reply;
        }
    }
    bool stateRead = isStateRead(request);
    logFields["stateRead"] = stateRead;
    reply.body = QByteArray::fromStdString(stateRead ? stateBody_ : body_);
    return reply;
}

} // namespace pupitre::homesim

#pragma once

#include <QNetworkAccessManager>
#include <QString>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <string>

namespace pupitre::test {

// The JSON API of a running pupitre-service over HTTP, as a page of the service uses it: the
// session cookie, the CSRF token and the service's Origin on every change. Waits are bounded.
class ApiClient {
public:
    using Json = nlohmann::ordered_json;
    struct Reply {
        int status = 0;
        std::string body;
        std::map<std::string, std::string> headers; // lower-case names
        Json json() const { return Json::parse(body, nullptr, false); }
        std::string header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
        std::string etag() const {
            std::string tag = header("etag");
            return tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : tag;
        }
    };

    // `serviceUrl`: the panel's base ("http://127.0.0.1:PORT/app/").
    explicit ApiClient(const QString& serviceUrl);

    Reply signIn(const std::string& member = "1001", const std::string& user = "demo",
                 const std::string& password = "demo-pupitre");
    Reply send(const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& contentType = "application/json", std::optional<std::string> ifMatch = {});
    Reply get(const std::string& path) { return send("GET", path); }
    Reply post(const std::string& path, const Json& body) { return send("POST", path, body.dump()); }
    Reply put(const std::string& path, const Json& body, std::optional<std::string> ifMatch) {
        return send("PUT", path, body.dump(), "application/json", std::move(ifMatch));
    }

    std::string origin;
    std::string cookie;
    std::string csrf;
    bool sendOrigin = true;

private:
    QNetworkAccessManager network_;
};

} // namespace pupitre::test

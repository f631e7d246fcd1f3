#pragma once

#include "service/ServiceFixture.h"

#include "CheckPool.h"
#include "Documents.h"
#include "IdentityCheck.h"
#include "MemberStore.h"
#include "RequestLog.h"
#include "ServiceRouter.h"
#include "Storage.h"
#include "api/ApiRouter.h"

#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace pupitre::test {

using Json = nlohmann::ordered_json;

// The JSON API in this process over a fresh copy of the demo home, on the data folder or on a
// database of its own, with a clock the test moves. Requests go through the API router as the
// HTTP front hands them over; a panel's request goes through the service's own router.
class ApiHarness {
public:
    explicit ApiHarness(Backend backend);
    ~ApiHarness();
    // False (with the reason) when the store could not be made.
    bool ready(std::string& why) const {
        why = failure_;
        return failure_.empty();
    }

    struct Reply {
        int status = 0;
        std::string body;
        std::map<std::string, std::string> headers; // names as written by the service
        Json json() const { return Json::parse(body, nullptr, false); }
        std::string header(const std::string& name) const {
            auto it = headers.find(name);
            return it == headers.end() ? std::string() : it->second;
        }
        std::string etag() const {
            std::string tag = header("ETag");
            return tag.size() >= 2 ? tag.substr(1, tag.size() - 2) : tag;
        }
        std::string errorKey() const { return json().value("/error/key"_json_pointer, std::string()); }
        std::string errorField() const { return json().value("/error/field"_json_pointer, std::string()); }
    };

    // A browser tab: its cookie and CSRF token.
    struct Tab {
        std::string cookie;
        std::string csrf;
        std::string address = "127.0.0.1";
    };

    struct Request {
        Request(std::string method, std::string target, std::string body = "",
                std::string contentType = "application/json", std::optional<std::string> ifMatch = {})
            : method(std::move(method)), target(std::move(target)), body(std::move(body)),
              contentType(std::move(contentType)), ifMatch(std::move(ifMatch)) {}
        std::string method;
        std::string target;
        std::string body;
        std::string contentType;
        std::optional<std::string> ifMatch;
        // As a page of the service sends them; tests take them away.
        bool origin = true;
        bool csrf = true;
        std::string originValue;
    };
    Reply send(const Tab& tab, const Request& request);
    Reply get(const Tab& tab, const std::string& target) { return send(tab, {"GET", target}); }
    Reply post(const Tab& tab, const std::string& target, const Json& body, std::optional<std::string> ifMatch = {}) {
        return send(tab, {"POST", target, body.dump(), "application/json", std::move(ifMatch)});
    }
    Reply put(const Tab& tab, const std::string& target, const Json& body, std::optional<std::string> ifMatch) {
        return send(tab, {"PUT", target, body.dump(), "application/json", std::move(ifMatch)});
    }
    Reply remove(const Tab& tab, const std::string& target, std::optional<std::string> ifMatch) {
        return send(tab, {"DELETE", target, "", "application/json", std::move(ifMatch)});
    }

    // Signs in; the tab holds the cookie on success.
    Reply signIn(Tab& tab, const std::string& member = "1001", const std::string& user = "demo",
                 const std::string& password = "demo-pupitre");
    Tab signedIn(const std::string& member = "1001");

    // A panel's request ("Interface.php?Cmde=…" with the identity keys), through the service's router.
    std::string panel(const std::string& relative);

    // The store's bytes of a file ("1001/salles.xml"), nothing when absent.
    std::optional<std::string> file(const std::string& path);
    bool writeFile(const std::string& path, const std::string& bytes);
    std::vector<std::string> files(const std::string& folder);
    std::string logText() const;

    // The virtual clock, in milliseconds.
    void advance(std::int64_t ms) { now_ += ms; }

    static constexpr const char* Host = "127.0.0.1:8080";

private:
    Reply wait(const std::function<void(std::function<void(service::Answer)>)>& start);

    Backend backend_;
    std::string failure_;
    QTemporaryDir folder_;
    QTemporaryDir logFolder_;
    std::unique_ptr<service::Storage> storage_;
    std::unique_ptr<service::Documents> data_;
    std::unique_ptr<service::RequestLog> log_;
    std::unique_ptr<service::MemberStore> members_;
    std::unique_ptr<service::CheckPool> checks_;
    std::unique_ptr<service::IdentityCheck> identity_;
    std::unique_ptr<service::SessionStore> sessions_;
    std::unique_ptr<service::SignInThrottle> throttle_;
    std::unique_ptr<service::ApiRouter> router_;
    std::unique_ptr<service::ServiceRouter> panel_;
    std::int64_t now_ = 1'800'000'000'000;

    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::function<void()>> delivered_;
};

// Runs every TEST_P of an API suite on the data folder and on PostgreSQL.
class ApiTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    std::unique_ptr<ApiHarness> api;
};

} // namespace pupitre::test

#pragma once

#include "platform/Http.h"
#include "platform/Loop.h"

#include <string>
#include <vector>

namespace pupitre::test {

// Records every request; the test answers or fails each one later, in any order.
class ScriptedHttp : public Http {
public:
    struct Pending {
        HttpRequest request;
        Callback done;
        bool settled = false;
    };

    void send(HttpRequest request, Callback done) override;

    std::size_t count() const { return requests_.size(); }
    const HttpRequest& request(std::size_t i) const { return requests_.at(i).request; }
    std::vector<std::string> urls() const;
    // Index of the first unsettled request whose URL contains the text, or -1.
    int findOpen(const std::string& urlPart) const;
    std::size_t openCount() const;
    // Open requests whose URL contains the text.
    std::size_t openCount(const std::string& urlPart) const;

    void answer(std::size_t i, const std::string& body, int status = 200);
    void fail(std::size_t i, const std::string& error = "connection refused");
    // Settles the request with exactly this result (an announced length, a status with a body).
    void settle(std::size_t i, const HttpResult& result);
    // Answers the first open request whose URL contains the text; false when none.
    bool answer(const std::string& urlPart, const std::string& body);
    bool fail(const std::string& urlPart);
    void clear() {
        timeouts_.clear();
        requests_.clear();
    }

    // From now on a request that asks for an idle timeout and is still open after that long on
    // the loop fails with "no data within the idle timeout", as the real client's does; one
    // without a timeout stays open for ever.
    void timeOutOn(Loop& loop) { loop_ = &loop; }
    static constexpr const char* TimedOut = "no data within the idle timeout";

private:
    std::vector<Pending> requests_;
    Loop* loop_ = nullptr;
    std::vector<Timer> timeouts_;
};

} // namespace pupitre::test

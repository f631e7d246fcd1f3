#pragma once

#include "platform/Http.h"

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

    void answer(std::size_t i, const std::string& body, int status = 200);
    void fail(std::size_t i, const std::string& error = "connection refused");
    // Answers the first open request whose URL contains the text; false when none.
    bool answer(const std::string& urlPart, const std::string& body);
    bool fail(const std::string& urlPart);
    void clear() { requests_.clear(); }

private:
    std::vector<Pending> requests_;
};

} // namespace pupitre::test

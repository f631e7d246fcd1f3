#pragma once

#include "Answer.h"
#include "Call.h"
#include "Member.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

namespace pupitre::service {

// The table of endpoint commands; each handler adds its own.
class Routes {
public:
    using Command = std::function<Answer(const Call&, Member&)>;
    // Every command runs only after the identity check (KMembre, Pseudo, MDP) has passed.
    void add(const std::string& endpoint, const std::string& command, Command run) {
        commands_[{endpoint, command}] = std::move(run);
        endpoints_[endpoint] = true;
    }
    const Command* find(const std::string& endpoint, const std::string& command) const {
        auto it = commands_.find({endpoint, command});
        return it == commands_.end() ? nullptr : &it->second;
    }
    bool knowsEndpoint(const std::string& endpoint) const { return endpoints_.count(endpoint) != 0; }

private:
    std::map<std::pair<std::string, std::string>, Command> commands_;
    std::map<std::string, bool> endpoints_;
};

} // namespace pupitre::service

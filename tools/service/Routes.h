#pragma once

#include "Answer.h"
#include "Call.h"
#include "Member.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pupitre::service {

// The table of endpoint commands; each handler adds its own.
class Routes {
public:
    using Run = std::function<Answer(const Call&, Member&)>;
    struct Command {
        Run run;
        // A change runs as one unit of the store (see Storage::change).
        bool changes = false;
        // The member's documents (relative to the member's folder) whose versions a read
        // command asks first, found with the identity record (see Storage::beginReadAhead).
        std::vector<std::string> reads = {};
        Answer operator()(const Call& call, Member& member) const { return run(call, member); }
    };
    // Every command runs only after the identity check (KMembre, Pseudo, MDP) has passed.
    void add(const std::string& endpoint, const std::string& command, Run run) {
        insert(endpoint, command, {std::move(run), false});
    }
    void add(const std::string& endpoint, const std::string& command, std::vector<std::string> reads, Run run) {
        insert(endpoint, command, {std::move(run), false, std::move(reads)});
    }
    // A command that writes any of the member's documents or downloads.
    void addChange(const std::string& endpoint, const std::string& command, Run run) {
        insert(endpoint, command, {std::move(run), true});
    }
    const Command* find(const std::string& endpoint, const std::string& command) const {
        auto it = commands_.find({endpoint, command});
        return it == commands_.end() ? nullptr : &it->second;
    }
    bool knowsEndpoint(const std::string& endpoint) const { return endpoints_.count(endpoint) != 0; }

private:
    void insert(const std::string& endpoint, const std::string& command, Command entry) {
        commands_[{endpoint, command}] = std::move(entry);
        endpoints_[endpoint] = true;
    }

    std::map<std::pair<std::string, std::string>, Command> commands_;
    std::map<std::string, bool> endpoints_;
};

} // namespace pupitre::service

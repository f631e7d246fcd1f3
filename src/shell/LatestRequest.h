#pragma once

#include <memory>
#include <utility>

namespace pupitre {

// "Only the answer to the latest request is drawn": answers to a request that a later one has
// replaced, or that arrive after the owner is gone, are dropped. An owner keeps one member per
// list it loads:
//
//   LatestRequest sources_;
//   app_.requests.send(request, sources_.latest([this](const ServiceAnswer& a) { afficheSources(a); }));
//
// Several requests of one round (two lists loaded together) share it:
//
//   round_.next();
//   send(first, round_.current(...)); send(second, round_.current(...));
//
// `next()` alone drops whatever is still pending (the user moved on).
class LatestRequest {
public:
    LatestRequest() : round_(std::make_shared<unsigned>(0)) {}
    LatestRequest(const LatestRequest&) = delete;
    LatestRequest& operator=(const LatestRequest&) = delete;

    // Starts a new round: answers of earlier rounds are dropped from now on.
    void next() { ++*round_; }

    // A callback that runs only while the current round is still the latest.
    template <class F>
    auto current(F fn) const {
        std::weak_ptr<unsigned> round = round_;
        unsigned mine = *round_;
        return [round, mine, fn = std::move(fn)](auto&&... args) mutable {
            auto now = round.lock();
            if (now && *now == mine) fn(std::forward<decltype(args)>(args)...);
        };
    }

    // A new round and its callback.
    template <class F>
    auto latest(F fn) {
        next();
        return current(std::move(fn));
    }

    // Whether a round taken with `round()` is still the latest.
    unsigned round() const { return *round_; }
    bool isLatest(unsigned round) const { return round == *round_; }

private:
    std::shared_ptr<unsigned> round_;
};

} // namespace pupitre

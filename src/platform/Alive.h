#pragma once

#include <memory>
#include <utility>

namespace pupitre {

// Guards asynchronous callbacks against an owner that has gone: an owner keeps an Alive
// member and wraps each callback it hands out; a wrapped callback does nothing once the
// owner is destroyed.
class Alive {
public:
    Alive() : token_(std::make_shared<char>(0)) {}
    Alive(const Alive&) : Alive() {}
    Alive& operator=(const Alive&) { return *this; }

    template <class F>
    auto wrap(F fn) const {
        std::weak_ptr<char> weak = token_;
        return [weak, fn = std::move(fn)](auto&&... args) mutable {
            if (weak.lock()) fn(std::forward<decltype(args)>(args)...);
        };
    }

    std::weak_ptr<char> token() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

} // namespace pupitre

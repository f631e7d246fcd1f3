#pragma once

#include <string>

namespace pupitre {

// Base64 of RFC 4648 (standard alphabet, "=" padding), for HTTP Basic authorization.
class Base64 {
public:
    static std::string encode(const std::string& bytes);
};

} // namespace pupitre

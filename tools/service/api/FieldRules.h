#pragma once

#include "HomeKinds.h"

#include <functional>
#include <optional>
#include <string>

namespace pupitre::service {

// The rules a field's value keeps, by the field's name, the same wherever it appears: keys,
// numbers, flags, driver codes, grid positions, codes without placeholders, texts within their
// sizes. Placeholders ("{{host:NAME}}") are allowed only in addresses, and only when
// `resolves` can resolve them.
class FieldRules {
public:
    using Resolves = std::function<bool(const std::string& text)>;
    // The catalogue key of the refusal, nothing when the value is fine. `kept`: the value is
    // the one already stored at that place (a code that names a device stays as it was; a
    // member cannot write a new one).
    static std::optional<std::string> check(const std::string& field, const std::string& value, HomeKind::Grid grid,
                                            const Resolves& resolves, bool kept = false);

    // A key of a record: letters, digits, "_", "-" (FileListRule) of 32 characters at most.
    static bool isKey(const std::string& value);
    static bool isNumber(const std::string& value);
    static bool isDriver(const std::string& value);
    // Valid UTF-8 was checked by the JSON reader; control characters are refused (but line
    // breaks in long texts).
    static bool isText(const std::string& value, std::size_t maxBytes, bool lines);

    static constexpr std::size_t MaxLabel = 255;
    static constexpr std::size_t MaxLongText = 4096;
    static constexpr std::size_t MaxCode = 4096;
};

} // namespace pupitre::service

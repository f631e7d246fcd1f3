#pragma once

#include <string>

namespace pupitre {

// How a brand, device type, code set or function name goes into a path of the IR database: the
// characters the database spells out ("&" is "xampx", "/" is "xfslx", ":" "xcolx", "+" "xaddx",
// "?" "xquex", "%" "xmodx", "<" "xltx", ">" "xgtx"), then every remaining byte other than a
// letter, a digit, "-", ".", "_" or "~" percent-encoded (a space is "%20"). So a name can never
// add a path segment or a query of its own.
class IRDBPath {
public:
    static std::string escapeValue(const std::string& value);
    // The path with "{1}" and "{2}" replaced by the escaped values.
    static std::string fill(const std::string& path, const std::string& first, const std::string& second = {});
    // The database's side: a path segment back to the name (percent escapes already decoded).
    static std::string unescapeValue(const std::string& segment);
};

} // namespace pupitre

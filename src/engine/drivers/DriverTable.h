#pragma once

#include <map>
#include <memory>
#include <string>

namespace pupitre {

class Driver;

// Which driver sends which `PltPr` code. Codes without an encoding (the serial ports "1" and
// "2", unknown codes) are absent: they send nothing and end their step at once.
class DriverTable {
public:
    static std::map<std::string, std::shared_ptr<Driver>> make();
};

} // namespace pupitre

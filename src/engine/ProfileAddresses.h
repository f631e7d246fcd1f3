#pragma once

#include <string>

namespace pupitre {

// Addresses that a profile gives the command engine (the root hands them over).
struct ProfileAddresses {
    std::string ServeurOWNIP = {};
    int ServeurOWNPort = 0;
    std::string ZIBASEIP = {};
    std::string USBUIRT_IP = {};
    int USBUIRT_Port = 0;
    std::string EvntGhstIP = {};
    int EvntGhstPort = 0;
};

} // namespace pupitre

/*
 * Keeps each datagram with its destination in `sent`, in sending order, for a test to compare;
 * nothing reaches the network.
 */
#pragma once

#include "platform/Udp.h"

#include <string>
#include <vector>

namespace pupitre::test {

class RecordingUdp : public Udp {
public:
    struct Datagram {
        std::string host;
        std::uint16_t port;
        std::string bytes;
    };
    void sendDatagram(const std::string& host, std::uint16_t port, const std::string& bytes) override {
        sent.push_back({host, port, bytes});
    }
    std::vector<Datagram> sent;
};

} // namespace pupitre::test

#pragma once

#include "Device.h"
#include "HttpEndpoint.h"

#include <functional>
#include <memory>
#include <string>

namespace pupitre::homesim {

// The simulator's own HTTP port, for tests and the demo to act on the devices:
//   POST /emit?device=NAME   body: a learned code, sent followed by CR to the unit's learner
//                            clients; answers {"clients": n}
//   POST /drop?device=NAME   closes the device's client connections; answers {"closed": n}
class ControlServer {
public:
    using FindDevice = std::function<Device*(const std::string& name)>;

    explicit ControlServer(FindDevice findDevice);
    bool start(const QHostAddress& host, quint16 port, std::string& error);
    nlohmann::json ports() const;

private:
    void serve(const QHttpServerRequest& request, QHttpServerResponder&& responder);

    FindDevice findDevice_;
    QHostAddress host_;
    std::unique_ptr<HttpEndpoint> endpoint_;
};

} // namespace pupitre::homesim

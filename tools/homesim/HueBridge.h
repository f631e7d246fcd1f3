#pragma once

#include "HttpServedDevice.h"

#include <map>
#include <string>
#include <vector>

namespace pupitre::homesim {

// A Hue bridge with dimmable lights. "GET /api/<user>/lights[/<n>]" answers their JSON state;
// "PUT /api/<user>/lights/<n>/state" applies "on" and "bri" (0 to 254) from its JSON body and
// answers the bridge's list of successes and errors. Errors come, as from a bridge, with 200.
class HueBridge : public HttpServedDevice {
public:
    using HttpServedDevice::HttpServedDevice;
    bool configure(std::string& error) override;
    nlohmann::json ports() const override;

    struct Light {
        std::string name;
        bool on = true;
        int bri = 127;
    };

    static constexpr int brightest = 254;

protected:
    HttpAnswer answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) override;

private:
    nlohmann::json lightState(const Light& light) const;
    nlohmann::json applyState(const std::string& id, const QByteArray& body, DeviceLog::Fields& logFields);
    static nlohmann::json error(int type, const std::string& address, const std::string& description);

    std::string user_;
    std::map<std::string, Light> lights_;
};

} // namespace pupitre::homesim

#pragma once

#include "HttpServedDevice.h"

#include <QStringList>

#include <map>
#include <string>
#include <vector>

namespace pupitre::homesim {

// A Hue bridge with dimmable lights. "GET /api/<user>/lights[/<n>]" answers their JSON state;
// "PUT /api/<user>/lights/<n>/state" applies "on" and "bri" (0 to 254) from its JSON body and
// answers the bridge's list of successes and errors. Group 0 is every light, as on a bridge:
// "GET /api/<user>/groups/0" lists them and "PUT /api/<user>/groups/0/action" applies its body
// to each. Errors come, as from a bridge, with 200.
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
    static constexpr const char* allLightsGroup = "0";

protected:
    HttpAnswer answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) override;

private:
    nlohmann::json lightState(const Light& light) const;
    nlohmann::json applyState(const std::string& address, const std::vector<std::string>& ids, const QByteArray& body,
                              DeviceLog::Fields& logFields);
    std::vector<std::string> allLights() const;
    HttpAnswer groupAnswer(const QStringList& segments, const std::string& method, const QByteArray& body,
                           DeviceLog::Fields& logFields);
    static nlohmann::json error(int type, const std::string& address, const std::string& description);

    std::string user_;
    std::map<std::string, Light> lights_;
};

} // namespace pupitre::homesim

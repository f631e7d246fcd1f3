#pragma once

#include "HttpServedDevice.h"

#include <map>
#include <optional>
#include <string>

namespace pupitre::homesim {

// A plain HTTP device, a Jeedom or Zibase controller, an IRTrans unit: answers every request
// with its configured body, and a brightness read (a request to the "state" path, with the
// "state" query values when given) with the state body. With "basicAuth" it answers 401 unless
// the request carries exactly those credentials; it never asks twice.
class HttpDevice : public HttpServedDevice {
public:
    using HttpServedDevice::HttpServedDevice;
    bool configure(std::string& error) override;

protected:
    HttpAnswer answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) override;

private:
    bool isStateRead(const QHttpServerRequest& request) const;

    std::string body_ = "OK";
    std::string contentType_ = "text/plain";
    std::optional<std::string> statePath_;
    std::map<std::string, std::string> stateQuery_;
    std::string stateBody_;
    std::optional<std::string> expectedAuthorization_;
};

} // namespace pupitre::homesim

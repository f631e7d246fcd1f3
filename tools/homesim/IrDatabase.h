#pragma once

#include "HttpServedDevice.h"
#include "IrCatalogue.h"

#include <QStringList>

#include <string>

namespace pupitre::homesim {

// A stand-in for the Global Caché IR database: "POST /api/account/login" with the configured
// account gives a new API key (and makes every earlier one stale); "GET /api/brands",
// "/api/brands/<brand>/types", "/api/brands/<brand>/types/<type>/models",
// "/api/codesets/<id>/functions" and "/api/codesets/<id>/functions/<function>/codes" answer the
// catalogue's JSON to a request whose "apikey" is the latest key, 401 otherwise. Names in paths
// are written the database's way ("xampx" for "&", "xfslx" for "/", …, then percent-encoded).
class IrDatabase : public HttpServedDevice {
public:
    using HttpServedDevice::HttpServedDevice;
    bool configure(std::string& error) override;
    nlohmann::json ports() const override;

protected:
    HttpAnswer answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) override;

private:
    HttpAnswer signIn(const QByteArray& body, DeviceLog::Fields& logFields);
    HttpAnswer lookUp(const QStringList& names, DeviceLog::Fields& logFields) const;

    std::string user_;
    std::string password_;
    bool refuseSignIn_ = false;
    std::string key_;
    unsigned keys_ = 0;
    IrCatalogue catalogue_;
};

} // namespace pupitre::homesim

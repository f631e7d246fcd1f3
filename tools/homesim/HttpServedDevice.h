#pragma once

#include "Device.h"
#include "HttpAnswer.h"
#include "HttpEndpoint.h"
#include "StreamPort.h"

#include <QObject>

#include <memory>
#include <vector>

namespace pupitre::homesim {

// A device spoken to over HTTP: logs each request (method, path, query decoded and raw,
// headers, body) and sends the answer of its kind, unless a fault replaces it (refused
// connections, an error status, a late answer).
class HttpServedDevice : public Device {
public:
    using Device::Device;
    bool start(std::string& error) override;

    // The fields a request adds to its log line.
    static DeviceLog::Fields requestFields(const QHttpServerRequest& request);
    static std::string methodName(QHttpServerRequest::Method method);

protected:
    // The answer of the device's kind; it may add fields to the request's log line.
    virtual HttpAnswer answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) = 0;

    bool setSilent(bool on) override;

private:
    void serve(const QHttpServerRequest& request, QTcpSocket& socket, QHttpServerResponder&& responder);

    std::unique_ptr<HttpEndpoint> endpoint_;
    bool silent_ = false;
    // The requests a silenced device took and never answered: the client gives up by itself.
    std::vector<QHttpServerResponder> unanswered_;
    std::unique_ptr<StreamPort> refusal_;
    QObject context_;
};

} // namespace pupitre::homesim

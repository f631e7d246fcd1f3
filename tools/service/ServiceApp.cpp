#include "ServiceApp.h"

#include <QDir>

namespace pupitre::service {

ServiceApp::ServiceApp(const Options& options)
    : options_(options),
      data_(options.dataDir),
      members_(data_),
      log_(options.logFile),
      router_(data_, members_, log_),
      front_([this](const std::string& target) { return router_.answer(target); },
             [this](const Answer& answer, const std::string& reason) { router_.refused(answer, reason); }) {}

quint16 ServiceApp::start(QString& error) {
    if (!QDir(options_.dataDir).exists()) {
        error = "no data folder " + options_.dataDir;
        return 0;
    }
    quint16 port = front_.listen(options_.host, options_.port);
    if (port == 0) error = front_.errorString();
    else log_.note("listening on port " + std::to_string(port) + ", data " + data_.root().toStdString());
    return port;
}

} // namespace pupitre::service

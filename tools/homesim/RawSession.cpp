/*
 * Logs every reception as it came and adds to its entry the data of the eISCP frames it completes,
 * so a frame split over several receptions shows with the last one.
 */
#include "RawSession.h"

#include "StreamConnection.h"

namespace pupitre::homesim {

void RawSession::received(const QByteArray& bytes) {
    DeviceLog::Fields extra = DeviceLog::Fields::object();
    std::vector<std::string> frames =
        eiscp_.feed(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    if (!frames.empty()) {
        extra["iscp"] = DeviceLog::Fields::array();
        for (const std::string& data : frames)
            extra["iscp"].push_back(DeviceLog::lossyText(QByteArray::fromStdString(data)));
    }
    connection_.logReceived(bytes, extra);
}

} // namespace pupitre::homesim

/*
 * Holds what the device kinds share: their settings, a reference to the log, which must outlive
 * them, and the basic ports entry.
 */
#include "Device.h"

namespace pupitre::homesim {

Device::Device(DeviceSettings settings, DeviceLog& log) : settings_(std::move(settings)), log_(log) {}

nlohmann::json Device::ports() const {
    return {{"kind", settings_.kind},
            {"host", settings_.host.toString().toStdString()},
            {"port", port_}};
}

} // namespace pupitre::homesim

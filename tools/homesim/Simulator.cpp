/*
 * Turns a JSON configuration into running devices and tells which ports they use. configure()
 * reads the control settings, then has makeDevice() build each device and lets it read its own
 * settings. start() opens the devices and then the control server; ports() belongs after it, since
 * a device such as RawTcpAdapter learns its real port only there. The first failure ends
 * configure() or start() with false.
 */
#include "Simulator.h"

#include "ConfigFields.h"
#include "GlobalCacheUnit.h"
#include "HttpDevice.h"
#include "HueBridge.h"
#include "IrDatabase.h"
#include "OpenWebNetGateway.h"
#include "RawTcpAdapter.h"
#include "UdpListener.h"

namespace pupitre::homesim {

// The name is looked up at each call, so the control server also finds the devices that
// configure() adds later.
Simulator::Simulator(DeviceLog& log)
    : log_(log), control_([this](const std::string& name) { return device(name); }) {}

std::unique_ptr<Device> Simulator::makeDevice(DeviceSettings settings, DeviceLog& log) {
    // Refers into settings, so it must not be read once a branch has moved them into a device.
    const std::string& kind = settings.kind;
    if (kind == "globalcache") return std::make_unique<GlobalCacheUnit>(std::move(settings), log);
    if (kind == "raw") return std::make_unique<RawTcpAdapter>(std::move(settings), log);
    if (kind == "openwebnet") return std::make_unique<OpenWebNetGateway>(std::move(settings), log);
    if (kind == "http" || kind == "jeedom" || kind == "irtrans" || kind == "zibase")
        return std::make_unique<HttpDevice>(std::move(settings), log);
    if (kind == "hue") return std::make_unique<HueBridge>(std::move(settings), log);
    if (kind == "irdb") return std::make_unique<IrDatabase>(std::move(settings), log);
    if (kind == "udp" || kind == "eventghost" || kind == "wol")
        return std::make_unique<UdpListener>(std::move(settings), log);
    return nullptr;
}

bool Simulator::configure(const nlohmann::json& config, std::string& error) {
    ConfigFields top(config, "configuration");
    // The loop below indexes the const configuration, where a missing key is undefined behaviour,
    // so the presence of "devices" has to be settled here.
    if (top.ok() && (!config.contains("devices") || !config["devices"].is_object()))
        top.fail("\"devices\" must be an object of devices by name");
    if (top.ok() && config.contains("control")) {
        ConfigFields control(config["control"], "\"control\"");
        std::string host = controlHost_.toString().toStdString();
        long long port = 0;
        control.text("host", host).integer("port", 0, 65535, port);
        std::optional<QHostAddress> address = DeviceSettings::loopbackAddress(host);
        if (!address) control.fail("\"host\" must be an IPv4 loopback address (127.x.y.z)");
        top.adopt(control);
        // fail() only records the error and the block runs on to its end, so an empty address must
        // not be dereferenced here.
        if (address) controlHost_ = *address;
        controlPort_ = quint16(port);
    }
    if (!top.ok()) {
        error = top.error();
        return false;
    }
    for (const auto& [name, entry] : config["devices"].items()) {
        std::optional<DeviceSettings> settings = DeviceSettings::read(name, entry, error);
        if (!settings) return false;
        // Copied because the settings are moved away on the next line, while the message for an
        // unknown kind still needs it.
        std::string kind = settings->kind;
        std::unique_ptr<Device> device = makeDevice(std::move(*settings), log_);
        if (!device) {
            error = "device \"" + name + "\": unknown kind \"" + kind + "\"";
            return false;
        }
        if (!device->configure(error)) return false;
        devices_[name] = std::move(device);
    }
    return true;
}

bool Simulator::start(std::string& error) {
    for (auto& [name, device] : devices_)
        if (!device->start(error)) return false;
    // Comes last, so a control client can connect only once every device has started.
    return control_.start(controlHost_, controlPort_, error);
}

nlohmann::json Simulator::ports() const {
    nlohmann::json devices = nlohmann::json::object();
    for (const auto& [name, device] : devices_) devices[name] = device->ports();
    return {{"devices", devices}, {"control", control_.ports()}};
}

Device* Simulator::device(const std::string& name) const {
    auto it = devices_.find(name);
    return it == devices_.end() ? nullptr : it->second.get();
}

} // namespace pupitre::homesim

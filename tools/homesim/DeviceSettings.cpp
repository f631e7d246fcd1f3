/*
 * Checks and converts the configuration of one simulated device. The common members are read
 * first, then the faults it is to simulate, and last whether its kind can show those faults. The
 * first problem met ends the reading with an empty result and a message naming the device, so
 * settings are returned only when all the checks pass.
 */
#include "DeviceSettings.h"

#include "ConfigFields.h"

#include <QMetaEnum>
#include <QtHttpServer/QHttpServerResponder>

namespace pupitre::homesim {

namespace {

constexpr quint16 globalCacheCommandPort = 4998;

bool isKnownHttpStatus(long long status) {
    // Looks the number up in Qt's own status enumeration, where an unlisted value has no key.
    auto statuses = QMetaEnum::fromType<QHttpServerResponder::StatusCode>();
    return statuses.valueToKey(int(status)) != nullptr;
}

std::optional<Faults> readFaults(const nlohmann::json& config, const std::string& where,
                                 std::string& error) {
    Faults faults;
    // Having no "faults" member is normal and gives the defaults; an empty result is kept for
    // errors.
    if (!config.contains("faults")) return faults;
    ConfigFields fields(config["faults"], where + " \"faults\"");
    std::string refuse = "none";
    // -1 stands for "not given", because 0 is an allowed value of its own.
    long long closeAfter = -1;
    long long delay = 0;
    long long status = 0;
    bool silent = false;
    fields.text("refuse", refuse)
        .integer("closeAfterBytes", 0, 1LL << 40, closeAfter)
        .integer("delayMs", 0, 600000, delay)
        .integer("httpStatus", 0, 599, status)
        .flag("silent", silent);
    if (refuse == "closed-port")
        faults.refusal = Faults::Refusal::ClosedPort;
    else if (refuse == "accept-and-close")
        faults.refusal = Faults::Refusal::AcceptAndClose;
    else if (refuse != "none")
        fields.fail("\"refuse\" must be \"none\", \"closed-port\" or \"accept-and-close\"");
    // 0 means that no status is forced. The range check alone would let through numbers such as
    // 299 that name no status.
    if (status != 0 && !isKnownHttpStatus(status)) fields.fail("\"httpStatus\" is not an HTTP status");
    if (silent && refuse != "none") fields.fail("a \"silent\" device accepts connections: no \"refuse\" with it");
    // Tested once for all: readings and cross-checks alike record their fault in the same reader,
    // which keeps the first.
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    if (closeAfter >= 0) faults.closeAfterBytes = closeAfter;
    faults.delayMs = int(delay);
    faults.httpStatus = int(status);
    faults.silent = silent;
    return faults;
}

bool isOneOf(const std::string& kind, std::initializer_list<const char*> kinds) {
    for (const char* k : kinds)
        if (kind == k) return true;
    return false;
}

// A fault the device cannot show would make a test pass for the wrong reason.
std::string faultThatDoesNotFit(const std::string& kind, const Faults& faults) {
    // Kinds are grouped by how they talk to clients. A kind in neither list accepts no fault at
    // all, so a new kind must be added here before faults can be configured for it.
    bool stream = isOneOf(kind, {"globalcache", "raw", "openwebnet"});
    bool http = isOneOf(kind, {"http", "jeedom", "irtrans", "zibase", "hue", "irdb"});
    if (faults.refusal != Faults::Refusal::None && !stream && !http) return "refuse";
    if (faults.closeAfterBytes && !stream) return "closeAfterBytes";
    if (faults.delayMs != 0 && !stream && !http) return "delayMs";
    // A forced status needs an HTTP kind: with "httpStatus" 503, a "raw" device is refused and
    // "hue" is accepted. Only the first fault that does not fit is named.
    if (faults.httpStatus != 0 && !http) return "httpStatus";
    if (faults.silent && !stream && !http) return "silent";
    return {};
}

} // namespace

quint16 DeviceSettings::defaultPort(const std::string& kind) {
    return kind == "globalcache" ? globalCacheCommandPort : 0;
}

std::optional<QHostAddress> DeviceSettings::loopbackAddress(const std::string& text) {
    QHostAddress address;
    // Parses a literal address and resolves no names, so "localhost" is refused.
    if (!address.setAddress(QString::fromStdString(text))) return std::nullopt;
    // The protocol test also excludes the IPv6 loopback ::1, which the loopback test alone would
    // accept.
    if (address.protocol() != QAbstractSocket::IPv4Protocol || !address.isLoopback())
        return std::nullopt;
    return address;
}

std::optional<DeviceSettings> DeviceSettings::read(const std::string& name,
                                                   const nlohmann::json& config,
                                                   std::string& error) {
    std::string where = "device \"" + name + "\"";
    DeviceSettings settings;
    settings.name = name;
    settings.config = config;
    ConfigFields fields(config, where);
    std::string host = "127.0.0.1";
    fields.text("kind", settings.kind).text("host", host);
    if (fields.ok() && settings.kind.empty()) fields.fail("\"kind\" is missing");
    // The kind has to be read before this, since it decides the default: 4998 for "globalcache", 0
    // for the others. A "port" member then overrides it.
    long long port = defaultPort(settings.kind);
    fields.integer("port", 0, 65535, port);
    std::optional<QHostAddress> address = loopbackAddress(host);
    // If "host" had the wrong type, the default address is still in place and the earlier error
    // stands.
    if (!address) fields.fail("\"host\" must be an IPv4 loopback address (127.x.y.z)");
    if (!fields.ok()) {
        error = fields.error();
        return std::nullopt;
    }
    std::optional<Faults> faults = readFaults(config, where, error);
    if (!faults) return std::nullopt;
    if (std::string fault = faultThatDoesNotFit(settings.kind, *faults); !fault.empty()) {
        error = where + ": the fault \"" + fault + "\" does not apply to a device of kind \"" +
                settings.kind + "\"";
        return std::nullopt;
    }
    // A missing address has already caused a return above, so there is one to read here.
    settings.host = *address;
    // The cast loses nothing, as the value was held between 0 and 65535.
    settings.port = quint16(port);
    settings.faults = *faults;
    return settings;
}

} // namespace pupitre::homesim

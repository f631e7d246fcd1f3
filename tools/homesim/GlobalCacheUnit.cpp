/*
 * Simulates one unit as a group of listening ports that share a configuration. configure() must
 * succeed first, since it fills the serial port numbers, learner code and busy time that start()
 * uses to open the command port, the learner port of a GC-100 and the serial ports. Sessions on
 * the command port work on the unit's single set of relay contacts and infrared connectors. After
 * start(), emitLearned() and dropConnections() act on the clients connected at that moment.
 */
#include "GlobalCacheUnit.h"

#include "ConfigFields.h"
#include "GlobalCacheCommandSession.h"
#include "RawSession.h"

#include <QTimer>

#include <algorithm>

namespace pupitre::homesim {

namespace {

constexpr int largestSerialNumber = 16;

std::unique_ptr<StreamSession> rawSession(StreamConnection& connection) {
    return std::make_unique<RawSession>(connection);
}

// A GC-100's learner port: whoever is connected hears what the learner learns.
class LearnerPortSession : public RawSession {
public:
    LearnerPortSession(StreamConnection& connection, const LearnerCode& learns)
        : RawSession(connection), learns_(learns) {}
    // No command is needed here: the delay runs from the moment the client connects, and each new
    // client gets the code once, afterMs later.
    void opened() override {
        if (!learns_.enabled()) return;
        StreamConnection* connection = &connection_;
        QByteArray code = QByteArray::fromStdString(learns_.code + "\r");
        QTimer::singleShot(learns_.afterMs, Qt::PreciseTimer, &connection_.context(),
                           [connection, code] { connection->send(code); });
    }

private:
    const LearnerCode learns_;
};

} // namespace

// Each stage runs only while the earlier ones succeeded, and errors of the nested "learns" object
// are adopted into the outer fields, so one error text comes out at the end.
bool GlobalCacheUnit::configure(std::string& error) {
    ConfigFields fields(settings_.config, "device \"" + name() + "\"");
    fields.flag("gc100", gc100_);
    long long busyMs = 0;
    fields.integer("busyMs", 0, 60'000, busyMs);
    infrared_.setBusyMs(int(busyMs));
    if (fields.ok() && settings_.config.contains("learns")) {
        ConfigFields learns(settings_.config["learns"], "\"learns\" of device \"" + name() + "\"");
        long long afterMs = learns_.afterMs;
        learns.text("code", learns_.code).integer("afterMs", 0, 60'000, afterMs);
        // The accepted range, 0 to 60000, fits an int, so the narrowing loses nothing.
        learns_.afterMs = int(afterMs);
        // A CR ends the code on the wire, so one inside it would reach the client as two lines.
        if (learns.ok() && learns_.code.find_first_of("\r\n") != std::string::npos)
            learns.fail("\"code\" is one line");
        fields.adopt(learns);
    }
    const nlohmann::json& config = settings_.config;
    if (fields.ok() && config.contains("serialPorts")) {
        const nlohmann::json& numbers = config["serialPorts"];
        if (!numbers.is_array()) fields.fail("\"serialPorts\" must be a list of port numbers");
        // A value that is not a list has already failed; looping over an empty array then avoids
        // judging its contents.
        for (const nlohmann::json& number : numbers.is_array() ? numbers : nlohmann::json::array()) {
            if (!number.is_number_integer() || number.get<int>() < 1 ||
                number.get<int>() > largestSerialNumber)
                fields.fail("\"serialPorts\" holds numbers from 1 to " +
                            std::to_string(largestSerialNumber));
            else if (gc100_ && number.get<int>() == learnerPortNumber)
                fields.fail("serial port 1 of a GC-100 is its learner port");
            else if (std::find(serialNumbers_.begin(), serialNumbers_.end(), number.get<int>()) ==
                     serialNumbers_.end())
                serialNumbers_.push_back(number.get<int>());
        }
    }
    // The highest serial port is the command port plus 16: 65519 still works, reaching 65535,
    // while 65520 is refused. Port 0 is exempt because portFor() adds nothing to it.
    if (fields.ok() && settings_.port != 0 &&
        settings_.port + largestSerialNumber > 65535)
        fields.fail("\"port\" leaves no room for the serial ports");
    error = fields.error();
    return fields.ok();
}

// Counts from the configured port: 4998 and serial number 2 give 5000.
quint16 GlobalCacheUnit::portFor(int serialNumber) const {
    // With a free command port, each serial port is any free port as well.
    return settings_.port == 0 ? 0 : quint16(settings_.port + serialNumber);
}

bool GlobalCacheUnit::start(std::string& error) {
    bool learnerCommands = !gc100_;
    // Command sessions get references to the same contacts and connectors, so a code sent by one
    // client can make a connector busy for another.
    command_ = std::make_unique<StreamPort>(
        name(), log_, settings_.faults, [this, learnerCommands](StreamConnection& connection) {
            return std::make_unique<GlobalCacheCommandSession>(connection, learnerCommands, contacts_, infrared_,
                                                               learns_);
        });
    if (!command_->listen(settings_.host, settings_.port, error)) return false;
    // Read back from the listener, since a configured port of 0 lets the system choose.
    port_ = command_->port();
    if (gc100_) {
        learner_ = std::make_unique<StreamPort>(name(), log_, settings_.faults, [this](StreamConnection& connection) {
            return std::make_unique<LearnerPortSession>(connection, learns_);
        });
        if (!learner_->listen(settings_.host, portFor(learnerPortNumber), error)) return false;
    }
    for (int number : serialNumbers_) {
        auto port = std::make_unique<StreamPort>(name(), log_, settings_.faults, rawSession);
        if (!port->listen(settings_.host, portFor(number), error)) return false;
        serial_[number] = std::move(port);
    }
    return true;
}

nlohmann::json GlobalCacheUnit::ports() const {
    nlohmann::json entry = Device::ports();
    entry["gc100"] = gc100_;
    entry["serialPorts"] = nlohmann::json::object();
    for (const auto& [number, port] : serial_) entry["serialPorts"][std::to_string(number)] = port->port();
    if (learner_) entry["learnerPort"] = learner_->port();
    return entry;
}

// Returns how many clients the code was sent to, which may be 0. With three clients connected, a
// GC-100 counts all three; another unit counts only those whose session has the learner on, so one
// "get_IRL" among them gives 1. Needs a successful start(), which creates the ports used here.
std::optional<int> GlobalCacheUnit::emitLearned(const QByteArray& code) {
    int clients = 0;
    if (gc100_) {
        for (StreamConnection* connection : learner_->connections()) {
            connection->send(code + "\r");
            ++clients;
        }
        return clients;
    }
    for (StreamConnection* connection : command_->connections()) {
        auto* session = dynamic_cast<GlobalCacheCommandSession*>(connection->session());
        if (!session || !session->learning()) continue;
        connection->send(code + "\r");
        ++clients;
    }
    return clients;
}

std::optional<int> GlobalCacheUnit::dropConnections() {
    int dropped = command_->dropConnections();
    // Only a GC-100 has a learner port; on other units the pointer stays null.
    if (learner_) dropped += learner_->dropConnections();
    for (auto& [number, port] : serial_) dropped += port->dropConnections();
    return dropped;
}

} // namespace pupitre::homesim

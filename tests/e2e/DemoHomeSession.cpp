/*
 * Runs the simulated home, the service and the panel as one fixture, where each is started from
 * what the one before it gives: the home's port map goes into the service's data, and the
 * service's base URL goes to the panel. What the devices received is then read back from the
 * home's log. Tests note the log's length before they act and pass it as `from`, so earlier
 * traffic does not count.
 */
#include "DemoHomeSession.h"

#include "support/PeerProcess.h"

#include <QCoreApplication>
#include <QFile>

#include <pugixml.hpp>

#include <algorithm>

namespace pupitre::test {

using nlohmann::json;

void DemoHomeSession::SetUp() {
    ASSERT_TRUE(home.start());
    ASSERT_TRUE(service.writeDataFile("homesim-ports.json", QByteArray::fromStdString(home.ports().dump())));
    ASSERT_TRUE(service.start());
    panel = std::make_unique<PanelSession>(service.baseUrl().toStdString(),
                                           PeerProcess::built(QString::fromStdString("test-output/" + folder_)));
}

// GoogleTest also calls this when an assertion in SetUp failed, so `panel` may still be null here.
// The panel goes first, while the service it talks to still runs.
void DemoHomeSession::TearDown() {
    panel.reset();
    service.stop();
    home.stop();
}

// Static because the constructor calls it to build `home`, before any member exists. A file that
// cannot be opened gives a null value.
json DemoHomeSession::demoHome(int firstHost) {
    QFile file(PeerProcess::built("demo/homesim.json"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    json config = json::parse(file.readAll().toStdString(), nullptr, false);
    config["control"] = {{"host", "127.0.0.1"}, {"port", 0}};
    // Checkouts on one machine run these tests at the same time too: the process id picks the
    // test's own loopback block, 127.<1-254>.<0-255>.0/24.
    unsigned id = unsigned(QCoreApplication::applicationPid());
    // Process id 70000 gives 70000 >> 8 = 273, 273 % 254 = 19 and 70000 & 0xFF = 112, so the block
    // is "127.20.112."; with firstHost 87 the first unit is 127.20.112.87. The added 1 keeps the
    // block out of 127.0, where the control address lies.
    std::string block = "127." + std::to_string(1 + (id >> 8) % 254) + "." + std::to_string(id & 0xFF) + ".";
    int host = firstHost;
    // The JSON object iterates in key order, so the units take their host numbers in the order of
    // their names.
    for (auto& [name, device] : config["devices"].items()) {
        if (device.value("kind", "") == "globalcache") device["host"] = block + std::to_string(host++);
        else device["port"] = 0;
    }
    return config;
}

std::string DemoHomeSession::codeOf(const char* action) const {
    pugi::xml_document actions;
    QByteArray bytes = service.readDataFile("1001/actions.xml");
    actions.load_buffer(bytes.data(), std::size_t(bytes.size()));
    for (pugi::xml_node a : actions.document_element().children("Action"))
        if (std::string(a.child_value("Kctn")) == action) return a.child_value("Cd_IR");
    return {};
}

// An HTTP line becomes "method path body", as in `POST /keypress {"key":"ok"}`; without a body the
// trailing space stays, and an expected text must have it too.
std::pair<std::string, std::string> DemoHomeSession::reception(const json& line) {
    std::string what = line.value("text", "");
    if (line.contains("method")) what = line.value("method", "") + " " + line.value("path", "") + " " + line.value("body", "");
    return {line.value("device", ""), what};
}

std::vector<std::pair<std::string, std::string>> DemoHomeSession::receptionsSince(std::size_t from) {
    std::vector<std::pair<std::string, std::string>> seen;
    const auto& lines = home.log();
    for (std::size_t i = from; i < lines.size(); ++i)
        if (lines[i].value("event", "") == "receive") seen.push_back(reception(lines[i]));
    return seen;
}

// The pair must match exactly, line ending included. A reception already logged at `from` or later
// satisfies the wait at once.
bool DemoHomeSession::waitForReception(std::size_t from, const std::string& device, const std::string& what) {
    return home.waitUntil([&](const std::vector<json>&) {
        auto seen = receptionsSince(from);
        return std::find(seen.begin(), seen.end(), std::make_pair(device, what)) != seen.end();
    });
}

} // namespace pupitre::test

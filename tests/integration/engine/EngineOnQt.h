#pragma once

#include "engine/Emetteur.h"
#include "platform/qt/QtPlatform.h"
#include "shell/Globals.h"
#include "shell/PressPort.h"
#include "support/HeldElement.h"
#include "support/WaitUntil.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace pupitre::test {

// The command engine on the Qt platform, with a private storage folder, for tests against the
// simulated home.
class EngineOnQt {
public:
    EngineOnQt()
        : platform(storage.path()), globals(platform, ""), pressedElement(),
          engine(platform, engineContextOf(globals, pressedElement)) {
        globals.setKSalle("1");
    }

    static XmlDocument xml(const std::string& text) {
        auto doc = std::make_shared<pugi::xml_document>();
        EXPECT_TRUE(doc->load_string(text.c_str())) << text;
        return doc;
    }

    // The tests' one wait, with the engine tests' shorter bound.
    static bool waitUntil(const std::function<bool()>& condition,
                          std::chrono::milliseconds bound = std::chrono::seconds(5)) {
        return test::waitUntil(condition, bound);
    }

    // Sends one record as a single command and waits until all it started has finished.
    bool send(const std::string& record) {
        XmlDocument doc = xml(record);
        engine.AV_Commande(Sequence(doc->document_element()));
        return waitUntil([this] { return engine.idle(); });
    }

    QTemporaryDir storage;
    QtPlatform platform;
    Globals globals;
    test::HeldElement pressedElement;
    Emetteur engine;
};

// Replaces "{port:NAME}" in a text by a port number of the simulated home.
template <class Home>
std::string withPorts(std::string text, Home& home) {
    for (std::size_t at; (at = text.find("{port:")) != std::string::npos;) {
        std::size_t end = text.find('}', at);
        std::string name = text.substr(at + 6, end - at - 6);
        text.replace(at, end - at + 1, std::to_string(home.port(name)));
    }
    return text;
}

} // namespace pupitre::test

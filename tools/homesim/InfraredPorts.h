#pragma once

#include <QElapsedTimer>

#include <map>
#include <optional>
#include <string>

namespace pupitre::homesim {

// The infrared connectors of one Global Caché unit, across all its client connections. Each
// accepted "sendir,m:c,ID,…" emits for busyMs (0: at once); a code for a connector still
// emitting, from whichever client, is refused with "busyIR,m:c,ID", as real units do. An
// accepted code is answered "completeir,m:c,ID" when its emission ends.
class InfraredPorts {
public:
    struct Emission {
        bool accepted = false;
        std::string connector;
        std::string id;
        int endsInMs = 0; // for an accepted code
        std::string answerNow() const { return accepted ? std::string() : "busyIR," + connector + "," + id + "\r"; }
        std::string completion() const { return "completeir," + connector + "," + id + "\r"; }
    };

    explicit InfraredPorts(int busyMs = 0) : busyMs_(busyMs) { clock_.start(); }
    void setBusyMs(int busyMs) { busyMs_ = busyMs; }
    // What a command does when it is a "sendir"; nothing for any other command.
    std::optional<Emission> onCommand(const std::string& command);

private:
    int busyMs_;
    QElapsedTimer clock_;
    std::map<std::string, qint64> emittingUntil_;
};

} // namespace pupitre::homesim

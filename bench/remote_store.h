// What the remote benchmarks share: a populated local store of the demo home (made by the panel
// itself, which downloads the whole configuration from pupitre-service in disconnected mode),
// a generated large home on top of it, and the Qt platform with an in-memory protected store.
#pragma once

#include "integration/support/MemorySecretsPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <pugixml.hpp>
#include <sys/resource.h>

#include <chrono>
#include <functional>
#include <string>

namespace pupitre::bench {

// Pictures as the Qt platform loads them, with the paths asked for kept.
class RecordingPictures : public Pictures {
public:
    explicit RecordingPictures(Pictures& inner) : inner_(inner) {}
    void load(const std::string& path, std::function<void(const PictureResult&)> done) override {
        paths.push_back(path);
        inner_.load(path, std::move(done));
    }
    std::vector<std::string> paths;

private:
    Pictures& inner_;
};

// The Qt platform with secrets in memory (a desktop without a keyring must not colour the
// figures), recording the pictures it loads.
class BenchPlatform : public test::MemorySecretsPlatform {
public:
    explicit BenchPlatform(const QString& storage) : MemorySecretsPlatform(storage), pictures_(qt().pictures()) {
        routePictures(&pictures_);
    }
    const std::vector<std::string>& picturesLoaded() const { return pictures_.paths; }

private:
    RecordingPictures pictures_;
};

inline bool spinUntil(const std::function<bool()>& holds, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    QElapsedTimer clock;
    clock.start();
    while (!holds()) {
        if (clock.elapsed() > timeout.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// The process's peak resident memory so far, in megabytes.
inline double peakMemoryMb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The build tree: the benchmarks live in <build>/bench.
inline QString buildDir() { return QDir(QCoreApplication::applicationDirPath() + "/..").absolutePath(); }

inline bool copyTree(const QString& from, const QString& to) {
    QDir source(from);
    if (!source.exists() || !QDir().mkpath(to)) return false;
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        QString target = to + "/" + entry.fileName();
        bool ok = entry.isDir() ? copyTree(entry.filePath(), target) : QFile::copy(entry.filePath(), target);
        if (!ok) return false;
    }
    return true;
}

// Fills the storage folder as the panel leaves it after a set-up in disconnected mode for the
// demo member's living-room tablet. Gives an error text, empty on success.
inline std::string makeDemoStore(const QString& storage) {
    QTemporaryDir work;
    QString data = work.filePath("data");
    if (!copyTree(buildDir() + "/demo", data)) return "cannot copy " + (buildDir() + "/demo").toStdString();
    QProcess service;
    service.start(buildDir() + "/tools/service/pupitre-service",
                  {"--data", data, "--host", "127.0.0.1", "--port", "0", "--log", work.filePath("service.log")});
    QString first;
    spinUntil([&] {
        service.waitForReadyRead(10);
        first += QString::fromUtf8(service.readAllStandardOutput());
        return first.contains('\n') || service.state() == QProcess::NotRunning;
    });
    QRegularExpressionMatch url = QRegularExpression("listening on (http://\\S+/app/)").match(first);
    if (!url.hasMatch()) return "pupitre-service did not start";
    QFile script(work.filePath("setup.script"));
    script.open(QIODevice::WriteOnly);
    script.write(R"(until mcRacine/clipLangue/mcLangueFR visible 15000
tap mcRacine/clipLangue/mcLangueFR
until mcRacine/clipConnexion/mcConnexion visible 15000
type mcRacine/clipConnexion/TxtKMembre 1001
type mcRacine/clipConnexion/TxtPseudo demo
type mcRacine/clipConnexion/TxtMDP demo-pupitre
tap mcRacine/clipConnexion/mcConnexion
until mcRacine/clipChoixTerminal/Terminal_0 visible 15000
tap mcRacine/clipChoixTerminal/Terminal_0
until mcRacine/clipMode/mcModeDeconnecte visible 60000
tap mcRacine/clipMode/mcModeDeconnecte
until mcRacine/clipChoixSalle/BtnMultiRoom visible 120000
quit
)");
    script.close();
    QProcess panel;
    panel.start(buildDir() + "/pupitre",
                {"--offscreen", "--data-dir", storage, "--service", url.captured(1), "--script", script.fileName()});
    bool done = spinUntil([&] { return panel.state() == QProcess::NotRunning; }, std::chrono::seconds(180));
    service.terminate();
    service.waitForFinished(5000);
    if (!done || panel.exitCode() != 0 || !QFile::exists(storage + "/salle.xml"))
        return "the panel's set-up did not complete: " + panel.readAllStandardError().toStdString();
    return {};
}

// Rewrites a document of the store from the template of its first record.
inline bool rewrite(const QString& file, const std::function<void(pugi::xml_node root, pugi::xml_node first)>& fill) {
    pugi::xml_document doc;
    if (!doc.load_file(file.toStdString().c_str())) return false;
    pugi::xml_node root = doc.document_element();
    pugi::xml_document model;
    model.append_copy(root.first_child());
    while (root.first_child()) root.remove_child(root.first_child());
    fill(root, model.first_child());
    return doc.save_file(file.toStdString().c_str(), "  ", pugi::format_default, pugi::encoding_utf8);
}

inline void setText(pugi::xml_node parent, const char* child, const std::string& value) {
    pugi::xml_node node = parent.child(child);
    if (!node) node = parent.append_child(child);
    node.text().set(value.c_str());
}

// A large home over the demo store: 20 rooms of 30 equipment (600) and 6 activities each, every
// activity with a remote of 100 actions (12 000), records copied from the demo's own.
inline bool makeLargeHome(const QString& storage) {
    constexpr int Rooms = 20, EquipmentPerRoom = 30, ActivitiesPerRoom = 6, ActionsPerRemote = 100;
    bool ok = rewrite(storage + "/salle.xml", [&](pugi::xml_node root, pugi::xml_node model) {
        for (int r = 1; r <= Rooms; ++r) {
            pugi::xml_node roomNode = root.append_copy(model);
            setText(roomNode, "KElement", std::to_string(r));
            setText(roomNode, "LElement", "Pièce " + std::to_string(r));
        }
    });
    ok = ok && rewrite(storage + "/monMateriel.xml", [&](pugi::xml_node root, pugi::xml_node model) {
        pugi::xml_document equipment;
        equipment.append_copy(model.child("Mtrl"));
        while (model.child("Mtrl")) model.remove_child(model.child("Mtrl"));
        for (int r = 1; r <= Rooms; ++r) {
            pugi::xml_node roomNode = root.append_copy(model);
            roomNode.attribute("KSll").set_value(std::to_string(r).c_str());
            for (int e = 1; e <= EquipmentPerRoom; ++e) {
                std::string key = std::to_string(r * 100 + e);
                pugi::xml_node mtrl = roomNode.append_copy(equipment.first_child());
                mtrl.attribute("KMtrl").set_value(key.c_str());
                setText(mtrl, "KMtrl", key);
                setText(mtrl, "LMtrl", "Appareil " + key);
            }
        }
    });
    for (int r = 1; ok && r <= Rooms; ++r) {
        std::string room = std::to_string(r);
        QString activities = storage + "/fActivite_" + QString::fromStdString(room) + ".xml";
        if (!QFile::exists(activities)) QFile::copy(storage + "/fActivite_1.xml", activities);
        ok = rewrite(activities, [&](pugi::xml_node root, pugi::xml_node model) {
            for (int a = 1; a <= ActivitiesPerRoom; ++a) {
                pugi::xml_node activity = root.append_copy(model);
                std::string key = std::to_string(r * 10 + a);
                setText(activity, "KThmtq", key);
                setText(activity, "LActvt", "Activité " + key);
                setText(activity, "ChrgAuto", "0");
                setText(activity, "EstPrs", "0");
            }
        });
        for (int a = 1; ok && a <= ActivitiesPerRoom; ++a) {
            QString remote = storage + "/interfaceTU_" + QString::fromStdString(room) + "_" + QString::number(r * 10 + a) + ".xml";
            QFile::remove(remote);
            QFile::copy(storage + "/interfaceTU_1_1.xml", remote);
            ok = rewrite(remote, [&](pugi::xml_node root, pugi::xml_node model) {
                for (int i = 0; i < ActionsPerRemote; ++i) {
                    pugi::xml_node action = root.append_copy(model);
                    action.attribute("Page").set_value(std::to_string(i / 20).c_str());
                    setText(action, "Kctn", std::to_string(1000 + i));
                    setText(action, "Pg", std::to_string(i / 20));
                }
            });
        }
    }
    return ok;
}

} // namespace pupitre::bench

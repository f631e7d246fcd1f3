// The configuration download on the Qt platform against a service that lets it down: the
// previous local copy on the disk stays byte for byte and the panel says so. (The stalled file
// is the unit tests', on the virtual clock.)
#include "platform/LoopbackHttpServer.h"
#include "support/WaitUntil.h"

#include "app/Panel.h"
#include "platform/qt/QtPlatform.h"
#include "shell/mcMessage.h"
#include "shell/mcRacine.h"

#include <QDirIterator>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace pupitre::test {
namespace {

// Runs one full download for each fault. A first platform writes an old copy into a temporary
// folder and a snapshot of it is taken; a loopback service then offers four new files, one of them
// spoiled, and a panel on the same folder is sent straight to its download state. Once the panel
// shows its message, the folder must equal the snapshot, so one bad file keeps the three good ones
// from replacing the old ones too. This catalogue supplies the message text the test expects.
constexpr const char* Catalogue = "<Messages><Msg nom=\"MsgErrInternet\" langue=\"fr\">Pas de réseau</Msg></Messages>";
// src is the folder on the service and trg the one in the storage: 5.png is fetched from
// /app/12/img/5.png and kept as img/5.png. The paths of the faults and of the old copy must follow
// this list.
constexpr const char* List = "<CfgLocale>"
                             "<fichier src=\"12/\" trg=\"/\" tp=\"xml\">salle.xml</fichier>"
                             "<fichier src=\"12/\" trg=\"/\" tp=\"xml\">actions.xml</fichier>"
                             "<fichier src=\"12/img/\" trg=\"/img/\" tp=\"img\">5.png</fichier>"
                             "<fichier src=\"12/\" trg=\"/\" tp=\"xml\">globalc.xml</fichier>"
                             "</CfgLocale>";

// Maps each full path to its bytes, hidden files and subfolders included, so a left-over partial
// file makes two snapshots differ just as a changed one does.
std::map<QString, QByteArray> filesIn(const QString& folder) {
    std::map<QString, QByteArray> files;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        // This log is left out so that what a run writes to it does not count as a change.
        if (f.fileName().endsWith("traces.log")) continue;
        f.open(QIODevice::ReadOnly);
        files[f.fileName()] = f.readAll();
    }
    return files;
}

QByteArray ok(const QByteArray& body) { return LoopbackHttpServer::response(200, "OK", body); }

// serve gets the bare socket and has to write the whole answer and end the connection itself.
struct Fault {
    const char* name;
    QByteArray path; // the file the service lets down
    std::function<void(QTcpSocket&)> serve;
};

TEST(DownloadFaults, ThePreviousCopyOnTheDiskStaysByteForByteAndThePanelSaysSo) {
    // The garbage body states its length, 11, because it holds a zero byte, at which a plain
    // literal would be cut short.
    const Fault faults[] = {
        {"garbage", "/app/12/actions.xml",
         [](QTcpSocket& s) { s.write(ok(QByteArray("\x8f\x00\xfe garbage", 11))); s.disconnectFromHost(); }},
        {"an HTML error page with status 200", "/app/12/salle.xml",
         [](QTcpSocket& s) {
             // The status is a good one, so only the content can give this page away: its hr is
             // not closed, which XML does not allow.
             s.write(ok("<!DOCTYPE html><html><body><h1>502 Bad Gateway</h1><hr></body></html>"));
             s.disconnectFromHost();
         }},
        {"status 500", "/app/12/globalc.xml",
         [](QTcpSocket& s) {
             // The reverse of the case above: the body is well-formed XML, so the status has to be
             // what refuses it.
             s.write(LoopbackHttpServer::response(500, "Internal Server Error", "<Erreur/>"));
             s.disconnectFromHost();
         }},
        {"a connection dropped mid-file", "/app/12/img/5.png",
         [](QTcpSocket& s) {
             // Announces 4000 bytes and sends the 8 of the PNG signature, so the file begins
             // correctly and only its length shows that it is cut.
             s.write("HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n\x89PNG\r\n\x1a\n");
             // abort throws away what is still waiting to be written; without the flush the client
             // might not even see the headers, and this case would become the next one.
             s.flush();
             s.abort();
         }},
        {"a connection dropped mid-list", "/app/12/actions.xml", [](QTcpSocket& s) { s.abort(); }},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        QTemporaryDir storage;
        {
            QtPlatform setUp(storage.path(), QStringLiteral("pupitre-test"), QtPlatform::Secrets::Memory);
            for (const char* name : {"salle.xml", "actions.xml", "globalc.xml"})
                ASSERT_TRUE(setUp.storage().write(name, std::string("<Old name=\"") + name + "\"/>"));
            ASSERT_TRUE(setUp.storage().write("img/5.png", "\x89PNG\r\n\x1a\nold"));
        }
        // Taken once the first platform is gone, so whatever it leaves in the folder belongs to
        // the snapshot.
        const auto previous = filesIn(storage.path());

        LoopbackHttpServer service;
        service.answer("/app/CfgLocale.php", ok(List));
        service.answer("/app/12/salle.xml", ok("<Salles/>"));
        service.answer("/app/12/actions.xml", ok("<Actions/>"));
        service.answer("/app/12/globalc.xml", ok("<Liste/>"));
        service.answer("/app/12/img/5.png", ok("\x89PNG\r\n\x1a\nnew"));
        // Comes after the good answers because it has to take the place of the one for the same
        // path.
        service.handle(fault.path, fault.serve);

        QtPlatform platform(storage.path(), QStringLiteral("pupitre-test"), QtPlatform::Secrets::Memory);
        Panel app(platform, ApplicationSettings{.serviceBase = service.url("/app/").toStdString()});
        // The catalogue is put in by hand before the start, so the message has its text without
        // any download.
        app.globals.setFluxMsgXML(std::make_shared<pugi::xml_document>());
        app.globals.fluxMsgXML()->load_string(Catalogue);
        app.start();
        app.root->gotoEtat(RootState::ChargementBDD);

        ASSERT_TRUE(waitUntil([&] { return app.root->MessageUtilisateur->estAffiche(); }, std::chrono::seconds(20)));
        EXPECT_EQ(app.root->MessageUtilisateur->Message(), "Pas de réseau");
        EXPECT_EQ(app.root->MessageUtilisateur->Etiquette(), RootState::Connexion);
        // Compared while the panel is still open, so temporary files it has not removed would show
        // up here.
        EXPECT_EQ(filesIn(storage.path()), previous);
        EXPECT_NE(app.globals.CfgLocale(), "1");
    }
}

} // namespace
} // namespace pupitre::test

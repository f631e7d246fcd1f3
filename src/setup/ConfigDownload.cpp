/*
 * Fetches a list of files from the service and hands the checked ones to the staging folder.
 * start() requests the list, listArrived() counts its entries and opens the staging, then
 * nextFile() and advance() alternate, one entry at a time, with entry_ as the cursor. The entry's
 * name, target and type stay in members until its answer is checked. When no entry is left the
 * staging is committed and the listener told; a failure goes through fail() and starts no further
 * file.
 */
#include "setup/ConfigDownload.h"

#include "service/DownloadCheck.h"
#include "service/DownloadTarget.h"
#include "shell/AnswerTriage.h"
#include "shell/ScreenContext.h"
#include "shell/mcMessage.h"
#include "shell/mcMessage.h"
#include "shell/specificDevice.h"

namespace pupitre {

ConfigDownload::ConfigDownload(ScreenContext& app, Listener listener)
    : app_(app), listener_(std::move(listener)), staging_(std::make_unique<StagedCopy>(app.platform.storage())) {}

void ConfigDownload::start(const std::string& command) {
    iNbFichierTraite = 0;
    ServiceRequests::Request request{.endpoint = "CfgLocale.php",
                                     .command = command,
                                     .keys = {{"PF", specificDevice::strPlateForme}, {"GetImg", "0"}},
                                     .base = ServiceRequests::Base::SiteDistant};
    app_.requests.send(request, alive_.wrap([this](const ServiceAnswer& answer) { listArrived(answer); }));
}

void ConfigDownload::listArrived(const ServiceAnswer& answer) {
    if (!usableAnswer(app_, answer)) return;
    maCfg = answer.document;
    pugi::xml_node list = maCfg->document_element();
    // Skin pictures that are not wanted leave the list before the count, so the progress total
    // covers just the entries that will be walked.
    if (!app_.session.bChargerSkin())
        while (pugi::xml_node skin = list.find_child_by_attribute("fichier", "tp", "imgskin")) list.remove_child(skin);
    iNbFichier = int(std::distance(list.children("fichier").begin(), list.children("fichier").end()));
    if (!staging_->begin()) {
        fail("cannot prepare the staging folder");
        return;
    }
    if (listener_.progress) listener_.progress(0, iNbFichier, 0);
    // A null cursor makes nextFile() take the first entry instead of the next sibling.
    entry_ = pugi::xml_node();
    nextFile();
}

void ConfigDownload::nextFile() {
    entry_ = entry_ ? entry_.next_sibling("fichier") : maCfg->document_element().child("fichier");
    // Also reached at once for a list without entries: an empty staging is committed and the
    // download finishes.
    if (!entry_) {
        if (!staging_->commit()) {
            fail("cannot put the downloaded copy in place");
            return;
        }
        if (listener_.finished) listener_.finished();
        return;
    }
    fichierCourant = entry_.text().get();
    cibleCourante = entry_.attribute("trg").value();
    typeCourant = entry_.attribute("tp").value();
    std::string source = entry_.attribute("src").value();
    // The type is matched by its prefix, so "imgskin" is a picture too. Pictures and "xml" files
    // are stored; another type is fetched and checked but not kept.
    bool picture = typeCourant.rfind("img", 0) == 0;
    bool stored = picture || typeCourant == "xml";
    auto local = DownloadTarget::localPath(fichierCourant, cibleCourante);
    // An entry that would ask another part of the service or land outside the storage (or in
    // the staging folder) is counted and skipped.
    if (!DownloadTarget::safeSource(source) || !DownloadTarget::safeName(fichierCourant) ||
        (stored && (!local || StagedCopy::reserved(*local)))) {
        // Posted rather than called, so a long run of skipped entries does not nest advance() and
        // nextFile() ever deeper on the stack.
        app_.platform.loop().post(alive_.wrap([this] { advance(); }));
        return;
    }
    // An empty path tells fileReceived() that there is nothing to keep.
    std::string path = stored ? *local : "";
    auto shown = alive_.wrap([this](std::int64_t received, std::int64_t total) {
        // Without a known total there is no share to report, and the division would be by zero.
        // With 3 of 10 files done and 512 of 1024 bytes in, the listener gets (3, 10, 0.5).
        if (listener_.progress && total > 0)
            listener_.progress(iNbFichierTraite, iNbFichier, std::min(1.0, double(received) / double(total)));
    });
    app_.requests.getFile(
        source + fichierCourant, picture,
        alive_.wrap([this, path](const HttpResult& result) { fileReceived(path, result); }), shown);
}

void ConfigDownload::fileReceived(const std::string& localPath, const HttpResult& result) {
    // An empty problem text means the file passed; the check comes before keep(), so a bad file
    // never enters the staging.
    if (std::string problem = DownloadCheck::problem(typeCourant, result); !problem.empty()) {
        fail(fichierCourant + ": " + problem);
        return;
    }
    if (!localPath.empty() && !staging_->keep(localPath, result.body)) {
        fail("cannot write " + localPath);
        return;
    }
    advance();
}

void ConfigDownload::advance() {
    ++iNbFichierTraite;
    if (listener_.progress) listener_.progress(iNbFichierTraite, iNbFichier, 0);
    nextFile();
}

void ConfigDownload::fail(const std::string& why) {
    app_.files.ecritureLogs("download failed: " + why);
    staging_->discard();
    app_.navigation.ioErrorHandlerInternet();
}

} // namespace pupitre

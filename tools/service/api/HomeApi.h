#pragma once

#include "ApiCall.h"
#include "ApiReply.h"
#include "DevicePorts.h"
#include "Documents.h"
#include "HomeDocuments.h"
#include "HomeKinds.h"
#include "MemberStore.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pupitre::service {

class HomeRecords;

// The JSON API over one member's home (every route under "/api/" but the session): reads of the
// whole home and of each kind, and changes, each one unit of the store, checked against the
// revision the client read. Runs on a worker; may throw StorageUnavailable.
class HomeApi {
public:
    // Ends every session of a member but one (after a password change).
    using EndOtherSessions = std::function<void(const std::string& member, const std::string& keptDigest)>;

    HomeApi(Documents& data, MemberStore& members, EndOtherSessions endOthers);

    Answer handle(const ApiCall& call);

    static constexpr std::size_t MaxJsonBody = 1024 * 1024;

private:
    Answer route(const ApiCall& call);
    Answer home(const ApiCall& call);
    Json homeJson(HomeDocuments& documents, HomeRecords& records, std::string& revision);
    Answer collection(const ApiCall& call, const HomeKind& kind, const std::string& room,
                      const std::vector<std::string>& rest);
    Answer list(const ApiCall& call, const HomeKind& kind, const std::string& room);
    Answer one(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key);
    Answer create(const ApiCall& call, const HomeKind& kind, const std::string& room);
    Answer replace(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key);
    Answer remove(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key);
    Answer single(const ApiCall& call, const std::string& document, const std::string& root,
                  const std::vector<std::string>& fixed);
    Answer skins(const ApiCall& call);
    Answer pictures(const ApiCall& call, const std::string& folder, const std::vector<std::string>& rest);
    Answer password(const ApiCall& call);
    Answer terminalPin(const ApiCall& call, const std::string& key);
    Answer archive(const ApiCall& call);

    // Runs a change as one unit of the store.
    Answer change(const ApiCall& call, const std::function<Answer(HomeDocuments&, HomeRecords&)>& edit);
    // Refuses (409, with the current state) when If-Match names neither `revision` nor the
    // revision of the whole home; refuses (428) a missing one when `needed`.
    std::optional<Answer> precondition(const ApiCall& call, HomeDocuments& documents, const std::string& revision,
                                       bool needed, const std::function<Json()>& current);
    Json parseBody(const ApiCall& call);
    bool resolves(const std::string& text);

    Documents& data_;
    MemberStore& members_;
    EndOtherSessions endOthers_;
    DevicePorts ports_;
    HomeDocuments::Digests digests_;
    PictureFolders folders_;
    // The last whole-home answer of each member, by its revision.
    std::mutex cacheMutex_;
    std::map<std::string, std::pair<std::string, std::string>> homeCache_;
    // One build of a member's home at a time: the others wait for it rather than build it too.
    std::map<std::string, std::shared_ptr<std::mutex>> building_;
};

} // namespace pupitre::service

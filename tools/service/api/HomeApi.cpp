/*
 * Serves the web API for one member's home: route() picks a handler from the path segments, and
 * the handlers read or change the member's XML documents, pictures and password. Reads open the
 * documents directly, while edits go through change(), which opens them inside the storage's
 * change callback and saves them when the answer is a success. Refusals are thrown as ApiRefusal
 * from any depth and become error answers in handle(). Revisions tie the two halves together: a
 * read sends one as ETag, and a later edit sends it back as If-Match to show which state it was
 * based on.
 */
#include "HomeApi.h"

#include "ApiMessages.h"
#include "FileListRule.h"
#include "HomeArchive.h"
#include "HomeDocuments.h"
#include "HomeRecords.h"
#include "PasswordHash.h"
#include "TerminalPin.h"
#include "RecordJson.h"
#include "XmlText.h"

#include <chrono>
#include <ctime>

namespace pupitre::service {

namespace {

// Thrown rather than returned, so a check can sit deep inside an edit and still end the request;
// handle() turns it into the error answer. Being noreturn lets a handler end on refuse() with no
// return after it.
[[noreturn]] void refuse(int status, const std::string& key, const std::string& field = "") {
    throw ApiRefusal{status, key, field};
}

// The length test must stay before compare(): for a name of 3 characters, size() - 4 would wrap to
// a huge offset and compare() would throw. "a.png" passes, while ".png" alone and "a.PNG" do not.
bool isPictureName(const std::string& name) {
    return FileListRule::isSafeName(name) && name.size() > 4 && name.size() <= 100 &&
           name.compare(name.size() - 4, 4, ".png") == 0;
}

// The local date, such as 05/03/2024: 10 characters and the terminator, which fit the buffer of
// 16. localtime_r fills a local struct, so concurrent requests do not share a static one.
std::string today() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%d/%m/%Y", &parts);
    return text;
}

// Profile fields that a PUT cannot alter. In single() a non-empty list has a second effect: the
// document must already exist, and a PUT does not create it.
const std::vector<std::string>& fixedProfileFields() {
    static const std::vector<std::string> fields = {"KMembre", "Pseudo"};
    return fields;
}

} // namespace

HomeApi::HomeApi(Documents& data, MemberStore& members, EndOtherSessions endOthers)
    : data_(data), members_(members), endOthers_(std::move(endOthers)), ports_(data.storage(), "homesim-ports.json"),
      folders_(data.storage()) {}

// An empty error from the port table means that the text could be resolved. The record builders
// receive this test as a callback.
bool HomeApi::resolves(const std::string& text) { return ports_.resolve(text).error.empty(); }

// Catches refusals and nothing else, so any other exception goes on to the caller. A refusal
// thrown within an edit leaves change() before its save() is reached.
Answer HomeApi::handle(const ApiCall& call) {
    try {
        return route(call);
    } catch (const ApiRefusal& refusal) {
        return ApiReply::error(refusal.status, refusal.key, refusal.field, refusal.extra);
    }
}

// Fixed names are tried first, then the contents of a room, then the kinds that belong to the
// whole home. With rooms/3/K/7 the room is "3", K is looked up among the per-room kinds and inner
// holds "7"; "rooms" and "rooms/3" have too few segments for that branch and are served as an
// ordinary collection.
Answer HomeApi::route(const ApiCall& call) {
    const std::vector<std::string>& path = call.segments;
    if (path.empty()) refuse(404, ApiKeys::NotFound);
    const std::string& first = path[0];
    std::vector<std::string> rest(path.begin() + 1, path.end());
    if (first == "home" && rest.empty()) {
        if (call.method != "GET" && call.method != "HEAD") refuse(405, ApiKeys::Method);
        return home(call);
    }
    if (first == "profile" && rest.empty()) return single(call, "profil.xml", "Profil", fixedProfileFields());
    if (first == "password" && rest.empty()) return password(call);
    if (first == "archive" && rest.empty()) return archive(call);
    if (first == "terminals" && rest.size() == 2 && rest[1] == "pin") return terminalPin(call, rest[0]);
    if (first == "pictures") return pictures(call, "img/", rest);
    if (first == "skins") return skins(call);
    if (first == "rooms" && rest.size() >= 2) {
        const std::string& room = rest[0];
        Member member(data_, call.member);
        HomeDocuments documents(member);
        // The room is compared with the member's own rooms before its name becomes part of a
        // folder path, so an unknown one ends in 404 here and the handlers below can take the room
        // as existing.
        std::vector<std::string> rooms = documents.rooms();
        if (std::find(rooms.begin(), rooms.end(), room) == rooms.end()) refuse(404, ApiKeys::NotFound);
        std::vector<std::string> inner(rest.begin() + 2, rest.end());
        // Lighting is one document per room, not a list of records. The empty list of fixed fields
        // lets a PUT create it.
        if (rest[1] == "lighting" && inner.empty())
            return single(call, Member::roomFolder(room) + "futronixGen.xml", "FUTRONIX_Gen", {});
        const HomeKind* kind = HomeKinds::find(rest[1], true);
        if (!kind) refuse(404, ApiKeys::NotFound);
        return collection(call, *kind, room, inner);
    }
    const HomeKind* kind = HomeKinds::find(first, false);
    if (!kind) refuse(404, ApiKeys::NotFound);
    return collection(call, *kind, "", rest);
}

// Size and media type are checked before any parsing. With exceptions turned off, the parser
// reports bad JSON as a discarded value. An array or a plain number is valid JSON and passes here,
// so the shape of the body is a matter for the caller.
Json HomeApi::parseBody(const ApiCall& call) {
    if (call.body.size() > MaxJsonBody) refuse(413, ApiKeys::TooLarge);
    if (call.contentType != "application/json") refuse(415, ApiKeys::MediaType);
    Json body = Json::parse(call.body, nullptr, false);
    if (body.is_discarded()) refuse(400, ApiKeys::Json);
    return body;
}

// Compares If-Match with the revision; nothing returned means that the edit may go on. `needed`
// decides whether a missing If-Match is refused with 428 or accepted. `current` is a function so
// that the present state is turned into JSON only when there is a conflict to report.
std::optional<Answer> HomeApi::precondition(const ApiCall& call, HomeDocuments& documents, const std::string& revision,
                                            bool needed, const std::function<Json()>& current) {
    if (!call.ifMatch) {
        if (!needed) return std::nullopt;
        return ApiReply::error(428, ApiKeys::RevisionNeeded);
    }
    if (*call.ifMatch == revision || *call.ifMatch == "*") return std::nullopt;
    // A client that loaded the whole home may send the home's revision instead of the document's.
    // It is 8 characters longer, so the length test avoids computing the home revision for a tag
    // that cannot match: with a document revision of 16 characters, only a tag of 24 gets that
    // far.
    if (call.ifMatch->size() == revision.size() + 8 && *call.ifMatch == documents.homeRevision()) return std::nullopt;
    // The conflict carries the present content and its revision, so the client can merge and try
    // again without another read.
    Answer conflict = ApiReply::error(409, ApiKeys::Conflict, "", Json{{"current", current()}, {"revision", revision}});
    conflict.headers.emplace_back("ETag", ApiReply::etag(revision));
    return conflict;
}

// The frame of the edits. The documents are opened inside the storage's callback, so the revision
// that is compared and the content that is written come from the same change. An answer of 300 or
// more, such as a returned 409 or 428, skips the save, and so does a thrown refusal. Handlers that
// report the new revision call save() themselves first.
Answer HomeApi::change(const ApiCall& call, const std::function<Answer(HomeDocuments&, HomeRecords&)>& edit) {
    return data_.storage().change(call.member, [&] {
        Member member(data_, call.member);
        HomeDocuments documents(member);
        HomeRecords records(documents, [this](const std::string& text) { return resolves(text); });
        Answer answer = edit(documents, records);
        if (answer.status < 300) documents.save();
        return answer;
    });
}

// ---- whole home ----

Json HomeApi::homeJson(HomeDocuments& documents, HomeRecords& records, std::string& revision) {
    revision = documents.homeRevision();
    Json revisions = Json::object();
    // Besides returning the records, this notes the revision of their document under the name the
    // API path uses, such as "rooms/3/K" for a per-room kind K. A client can then edit one
    // collection with its own revision.
    auto items = [&](const HomeKind& kind, const std::string& room) {
        Json list = Json::array();
        for (pugi::xml_node record : records.records(kind, room)) list.push_back(records.toJson(kind, record));
        std::string name = kind.perRoom ? "rooms/" + room + "/" + kind.name : kind.name;
        revisions[name] = documents.revision({HomeRecords::documentOf(kind, room)});
        return list;
    };
    Json home = {{"member", documents.member().key()}, {"revision", revision}};
    home["profile"] = RecordJson::toJson(documents.get("profil.xml", "Profil").document_element());
    revisions["profile"] = documents.revision({"profil.xml"});
    const HomeKind* roomKind = HomeKinds::find("rooms", false);
    Json rooms = items(*roomKind, "");
    // The lists of the per-room kinds are put inside the room's own object, next to its fields.
    // The reference in the loop matters: a copy would lose them.
    for (Json& room : rooms) {
        std::string key = room.value("KElement", "");
        for (const HomeKind& kind : HomeKinds::all())
            if (kind.perRoom) room[kind.name] = items(kind, key);
        std::string lighting = Member::roomFolder(key) + "futronixGen.xml";
        // Tested before get(), which can hand out a document that is not stored yet. A room
        // without lighting settings thus has no "lighting" entry, rather than an empty one.
        if (documents.has(lighting)) {
            room["lighting"] = RecordJson::toJson(documents.get(lighting, "FUTRONIX_Gen").document_element());
            revisions["rooms/" + key + "/lighting"] = documents.revision({lighting});
        }
    }
    home["rooms"] = rooms;
    // Rooms are left out because they were added above with their contents; a second pass would
    // overwrite them with bare records.
    for (const HomeKind& kind : HomeKinds::all())
        if (!kind.perRoom && kind.name != "rooms") home[kind.name] = items(kind, "");
    Json skins = Json::array();
    // Skins are summarised by key, name, version and picture names. The full document comes from
    // the skins route, and picture bytes from the pictures routes.
    for (const std::string& skin : documents.skins()) {
        pugi::xml_node root = documents.get("skins/" + skin + "/skin.xml", "Habillage").document_element();
        Json pictures = Json::array();
        for (const std::string& name : documents.pictures("skins/" + skin + "/img/")) pictures.push_back(name);
        skins.push_back({{"key", skin}, {"Nom", XmlText::child(root, "Nom")}, {"Version", XmlText::child(root, "Version")},
                         {"pictures", pictures}});
    }
    home["skins"] = skins;
    Json pictures = Json::array();
    for (const std::string& name : documents.pictures("img/")) pictures.push_back(name);
    home["pictures"] = pictures;
    home["revisions"] = revisions;
    return home;
}

// Answers from a cache of one serialised body per member, valid as long as the home's revision is
// the same. The cache is looked up twice: once at once, and again after waiting for the member's
// turn, since another request may have built the same body meanwhile.
Answer HomeApi::home(const ApiCall& call) {
    Member member(data_, call.member);
    HomeDocuments documents(member, &digests_, &folders_);
    HomeRecords records(documents, [this](const std::string& text) { return resolves(text); });
    std::string revision = documents.homeRevision();
    auto cachedAnswer = [&]() -> std::optional<Answer> {
        std::lock_guard lock(cacheMutex_);
        auto cached = homeCache_.find(call.member);
        if (cached == homeCache_.end() || cached->second.first != revision) return std::nullopt;
        // The empty object is there to get the usual status and ETag; the stored text then
        // replaces the body, which saves serialising the home again.
        Answer answer = ApiReply::json(200, Json::object(), revision);
        answer.body = cached->second.second;
        return answer;
    };
    if (std::optional<Answer> answer = cachedAnswer()) return *answer;
    // One mutex per member, so that simultaneous first reads of a home build it once while other
    // members are not held up. The shared pointer is copied out because the map may be used again
    // as soon as cacheMutex_ is released.
    std::shared_ptr<std::mutex> turn;
    {
        std::lock_guard lock(cacheMutex_);
        std::shared_ptr<std::mutex>& slot = building_[call.member];
        if (!slot) slot = std::make_shared<std::mutex>();
        turn = slot;
    }
    // Locked after cacheMutex_ has been released. Waiting here with that lock held would stop the
    // home reads of other members for the length of a build.
    std::lock_guard building(*turn);
    if (std::optional<Answer> answer = cachedAnswer()) return *answer;
    documents.preload();
    Json body = homeJson(documents, records, revision);
    Answer answer = ApiReply::json(200, body, revision);
    std::lock_guard lock(cacheMutex_);
    // Replaces the member's former entry, so the cache holds one body per member however often the
    // home changes.
    homeCache_[call.member] = {revision, answer.body};
    return answer;
}

// ---- one kind ----

Answer HomeApi::collection(const ApiCall& call, const HomeKind& kind, const std::string& room,
                           const std::vector<std::string>& rest) {
    bool read = call.method == "GET" || call.method == "HEAD";
    if (rest.empty()) {
        if (read) return list(call, kind, room);
        if (call.method == "POST") return create(call, kind, room);
        refuse(405, ApiKeys::Method);
    }
    if (rest.size() != 1) refuse(404, ApiKeys::NotFound);
    const std::string& key = rest[0];
    if (read) return one(call, kind, room, key);
    if (call.method == "PUT") return replace(call, kind, room, key);
    if (call.method == "DELETE") return remove(call, kind, room, key);
    refuse(405, ApiKeys::Method);
}

Answer HomeApi::list(const ApiCall& call, const HomeKind& kind, const std::string& room) {
    Member member(data_, call.member);
    HomeDocuments documents(member);
    HomeRecords records(documents, [this](const std::string& text) { return resolves(text); });
    Json items = Json::array();
    for (pugi::xml_node record : records.records(kind, room)) items.push_back(records.toJson(kind, record));
    // The revision belongs to the document that holds the records, so a change to one record
    // changes the tag of the whole list.
    std::string revision = documents.revision({HomeRecords::documentOf(kind, room)});
    return ApiReply::json(200, Json{{"items", items}, {"revision", revision}}, revision);
}

Answer HomeApi::one(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key) {
    Member member(data_, call.member);
    HomeDocuments documents(member);
    HomeRecords records(documents, [this](const std::string& text) { return resolves(text); });
    pugi::xml_node record = records.find(kind, room, key);
    if (!record) refuse(404, ApiKeys::NotFound);
    // The tag is that of the whole document, not of this record: an edit to a neighbour in the
    // same document makes it out of date, and a PUT that sends it gets a conflict.
    return ApiReply::json(200, records.toJson(kind, record), documents.revision({HomeRecords::documentOf(kind, room)}));
}

// Adds a record. The body is checked before change() is entered, so a malformed one never reaches
// the storage. If-Match is optional, but when it is sent it must match.
Answer HomeApi::create(const ApiCall& call, const HomeKind& kind, const std::string& room) {
    Json body = parseBody(call);
    if (!body.is_object()) refuse(400, ApiKeys::Json);
    return change(call, [&](HomeDocuments& documents, HomeRecords& records) -> Answer {
        std::string document = HomeRecords::documentOf(kind, room);
        std::string revision = documents.revision({document});
        auto currentList = [&] {
            Json items = Json::array();
            for (pugi::xml_node record : records.records(kind, room)) items.push_back(records.toJson(kind, record));
            return items;
        };
        if (auto refusal = precondition(call, documents, revision, false, currentList)) return *refusal;
        Json fields = body;
        // A missing key or an empty string gets the next free key. The object is rebuilt with that
        // key first, and the copy skips the client's empty key field, which would otherwise
        // overwrite the new number. A key that the client did choose is kept and meets the
        // duplicate test below.
        if (kind.numbered()) {
            const std::string& keyField = kind.key[0];
            if (!fields.contains(keyField) || (fields[keyField].is_string() && fields[keyField].get<std::string>().empty())) {
                Json numbered = {{keyField, records.nextKey(kind, room)}};
                for (auto& [name, value] : fields.items())
                    if (name != keyField) numbered[name] = value;
                fields = numbered;
            }
        }
        // A new terminal gets its PIN through its own route only.
        if (kind.name == "terminals") TerminalPin::strip(fields);
        // A date or a Vu sent by the client is kept; the defaults fill in what is absent. For
        // Titre and Contenu, presence is all that is tested at this point.
        if (kind.name == "messages") {
            if (!fields.contains("DMessage")) fields["DMessage"] = today();
            if (!fields.contains("Vu")) fields["Vu"] = "0";
            for (const char* needed : {"Titre", "Contenu"})
                if (!fields.contains(needed)) refuse(400, ApiKeys::Required, needed);
        }
        // Owns the new record until place() puts it into the real document. `built` is just a
        // handle into it, so scratch has to live until then.
        pugi::xml_document scratch;
        std::string group;
        pugi::xml_node built = records.build(kind, room, fields, scratch, group);
        // Read from the built record, so the duplicate test uses the key as it would be stored. It
        // must come before place(), after which find() would meet the new record itself.
        std::string key = HomeRecords::keyOf(kind, built);
        if (records.find(kind, room, key)) refuse(400, ApiKeys::Duplicate, kind.key[0]);
        pugi::xml_node placed = records.place(kind, room, built, group, {});
        // A new room also gets its set of documents. Those already in its folder are left as they
        // are; for the others, get() supplies a document with the given root and changed() marks
        // it to be written by save().
        if (kind.name == "rooms") {
            for (const auto& [roomDocument, rootName] : HomeKinds::roomDocuments()) {
                std::string path = Member::roomFolder(key) + roomDocument;
                if (documents.has(path)) continue;
                documents.get(path, rootName);
                documents.changed(path);
            }
        }
        Json created = records.toJson(kind, placed);
        // Saved here, ahead of change()'s own save, so that the revision sent back is that of the
        // document as written and can serve as If-Match for the next edit.
        documents.save();
        return ApiReply::json(201, created, documents.revision({document}));
    });
}

// Puts a complete new record in the place of an existing one; it does not create. The key in the
// path decides which record is meant, and If-Match is required.
Answer HomeApi::replace(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key) {
    Json body = parseBody(call);
    if (!body.is_object()) refuse(400, ApiKeys::Json);
    return change(call, [&](HomeDocuments& documents, HomeRecords& records) -> Answer {
        std::string document = HomeRecords::documentOf(kind, room);
        pugi::xml_node existing = records.find(kind, room, key);
        if (!existing) refuse(404, ApiKeys::NotFound);
        std::string revision = documents.revision({document});
        auto current = [&] { return records.toJson(kind, existing); };
        if (auto refusal = precondition(call, documents, revision, true, current)) return *refusal;
        // The key comes from the path; a body that names another is refused.
        Json fields = body;
        // Splits the key at its commas, with the last piece added after the loop: "3,7" gives "3"
        // and "7", and "5" gives just "5". The parts stand in the order of kind.key, which the
        // next loop relies on to index them.
        std::vector<std::string> parts;
        std::size_t start = 0;
        for (std::size_t comma; (comma = key.find(',', start)) != std::string::npos; start = comma + 1)
            parts.push_back(key.substr(start, comma - start));
        parts.push_back(key.substr(start));
        for (std::size_t i = 0; i < kind.key.size(); ++i) {
            const std::string& field = kind.key[i];
            // The parts are strings, so a body that gives the key as the number 3 does not equal
            // "3" and is refused. Leaving the key out is fine: it is filled in from the path.
            if (fields.contains(field) && fields[field] != parts[i]) refuse(400, ApiKeys::Key, field);
            if (!fields.contains(field)) fields[field] = parts[i];
        }
        // The group is an attribute of the enclosing element, not of the record. When the body
        // does not name it, the present one is used, so a plain edit does not move the record to
        // another group.
        if (!kind.group.empty() && !fields.contains(kind.groupAttribute))
            fields[kind.groupAttribute] = existing.parent().attribute(kind.groupAttribute.c_str()).value();
        // The terminal's PIN hash is not part of what the record shows: it stays as it was.
        std::string pinHash;
        if (kind.name == "terminals") {
            // Drops a hash that came with the body, then copies the stored one as text. The copy
            // is taken while the old record is still in place, and it is added to the built record
            // before place() puts that in its stead.
            TerminalPin::strip(fields);
            pinHash = existing.child(TerminalPin::Element).text().get();
        }
        pugi::xml_document scratch;
        std::string group;
        pugi::xml_node built = records.build(kind, room, fields, scratch, group, existing);
        if (!pinHash.empty()) built.append_child(TerminalPin::Element).text().set(pinHash.c_str());
        pugi::xml_node placed = records.place(kind, room, built, group, existing);
        Json changed = records.toJson(kind, placed);
        documents.save();
        return ApiReply::json(200, changed, documents.revision({document}));
    });
}

// PUT /api/terminals/<k>/pin {"pin": "2468"}: the terminal's editing PIN, kept as a hash; an
// empty PIN clears it.
Answer HomeApi::terminalPin(const ApiCall& call, const std::string& key) {
    if (call.method != "PUT") refuse(405, ApiKeys::Method);
    Json body = parseBody(call);
    if (!body.is_object() || !body.contains("pin") || !body["pin"].is_string()) refuse(400, ApiKeys::Pin, "pin");
    std::string pin = body["pin"].get<std::string>();
    // The empty string must get past the format test, since it is the request to clear the PIN.
    if (!pin.empty() && !TerminalPin::wellFormed(pin)) refuse(400, ApiKeys::Pin, "pin");
    const HomeKind& kind = *HomeKinds::find("terminals", false);
    return change(call, [&](HomeDocuments& documents, HomeRecords& records) -> Answer {
        std::string document = HomeRecords::documentOf(kind, "");
        pugi::xml_node terminal = records.find(kind, "", key);
        if (!terminal) refuse(404, ApiKeys::NotFound);
        std::string revision = documents.revision({document});
        auto current = [&] { return records.toJson(kind, terminal); };
        if (auto refusal = precondition(call, documents, revision, true, current)) return *refusal;
        if (!TerminalPin::apply(terminal, pin)) refuse(500, ApiKeys::Server);
        // The record was edited in place, without going through place(), so its document has to be
        // marked for save() here.
        documents.changed(document);
        Json shown = records.toJson(kind, terminal);
        documents.save();
        return ApiReply::json(200, shown, documents.revision({document}));
    });
}

// Deletes a record, but first looks for others that refer to it. Without the cascade flag, any
// reference stops the deletion and the list is sent back, so the client can show what would be
// affected. This 409 carries the key Referenced, which sets it apart from the 409 of an outdated
// revision.
Answer HomeApi::remove(const ApiCall& call, const HomeKind& kind, const std::string& room, const std::string& key) {
    bool cascade = call.flag("cascade");
    return change(call, [&](HomeDocuments& documents, HomeRecords& records) -> Answer {
        std::string document = HomeRecords::documentOf(kind, room);
        pugi::xml_node existing = records.find(kind, room, key);
        if (!existing) refuse(404, ApiKeys::NotFound);
        std::string revision = documents.revision({document});
        auto current = [&] { return records.toJson(kind, existing); };
        if (auto refusal = precondition(call, documents, revision, true, current)) return *refusal;
        std::vector<HomeRecords::Reference> references = records.referencesTo(kind, room, key);
        if (!references.empty() && !cascade) {
            Json list = Json::array();
            for (const auto& reference : references) {
                Json entry = {{"document", reference.document}, {"element", reference.element}};
                // A reference with no kind is described by its document and element alone; the
                // kind and key are added when there is a record to point to.
                if (!reference.kind.empty()) {
                    entry["kind"] = reference.kind;
                    entry["key"] = reference.key;
                }
                list.push_back(entry);
            }
            return ApiReply::error(409, ApiKeys::Referenced, "", Json{{"references", list}});
        }
        records.remove(kind, room, key);
        // The room leaves the saved list before its files are deleted. An interruption between the
        // two leaves unused files behind, not a listed room without its documents.
        documents.save();
        if (kind.name == "rooms") {
            // The room's own documents go with it.
            std::string error;
            for (const std::string& file : documents.member().list(Member::roomFolder(key), ""))
                data_.storage().remove(documents.member().path(Member::roomFolder(key) + file), error);
        }
        Answer answer = ApiReply::noContent();
        // A 204 has no body, so the header is where the client finds the new revision for its next
        // edit of the same document.
        answer.headers.emplace_back("ETag", ApiReply::etag(documents.revision({document})));
        return answer;
    });
}

// ---- single documents ----

Answer HomeApi::single(const ApiCall& call, const std::string& document, const std::string& root,
                       const std::vector<std::string>& fixed) {
    // A kind made up for this document, with no key fields and no group, so that the same build()
    // that checks ordinary records can check a whole document.
    HomeKind kind{"document", false, document, root, root, {}, "", "", "", HomeKind::Grid::None, {}};
    if (call.method == "GET" || call.method == "HEAD") {
        Member member(data_, call.member);
        HomeDocuments documents(member);
        if (!documents.has(document)) refuse(404, ApiKeys::NotFound);
        return ApiReply::json(200, RecordJson::toJson(documents.get(document, root).document_element()),
                              documents.revision({document}));
    }
    if (call.method != "PUT") refuse(405, ApiKeys::Method);
    Json body = parseBody(call);
    if (!body.is_object()) refuse(400, ApiKeys::Json);
    return change(call, [&](HomeDocuments& documents, HomeRecords& records) -> Answer {
        // The profile always exists; a room's lighting settings may be made here.
        bool exists = documents.has(document);
        if (!exists && !fixed.empty()) refuse(404, ApiKeys::NotFound);
        pugi::xml_document& stored = documents.get(document, root);
        std::string revision = documents.revision({document});
        auto current = [&] { return RecordJson::toJson(stored.document_element()); };
        if (auto refusal = precondition(call, documents, revision, exists, current)) return *refusal;
        Json fields = body;
        // A fixed field may be left out or sent unchanged. With "4" stored, "4" or nothing ends up
        // as "4", and "5" is refused. It is filled in each time because the new content replaces
        // the old one completely.
        for (const std::string& field : fixed) {
            std::string kept = XmlText::child(stored.document_element(), field.c_str());
            if (fields.contains(field) && fields[field] != kept) refuse(400, ApiKeys::Invalid, field);
            fields[field] = kept;
        }
        pugi::xml_document scratch;
        std::string group;
        pugi::xml_node built = records.build(kind, "", fields, scratch, group, stored.document_element());
        // The old content is cleared once build() has finished, since build() is given the old
        // root and may refuse the body. The node is copied because it belongs to scratch, which
        // ends with this callback.
        stored.remove_children();
        stored.append_copy(built);
        documents.changed(document);
        documents.save();
        return ApiReply::json(exists ? 200 : 201, RecordJson::toJson(stored.document_element()), documents.revision({document}));
    });
}

// ---- skins and pictures ----

Answer HomeApi::skins(const ApiCall& call) {
    std::vector<std::string> rest(call.segments.begin() + 1, call.segments.end());
    if (rest.size() >= 2 && rest[1] == "pictures") {
        if (!FileListRule::isKey(rest[0])) refuse(404, ApiKeys::NotFound);
        Member member(data_, call.member);
        if (!member.exists("skins/" + rest[0] + "/skin.xml")) refuse(404, ApiKeys::NotFound);
        return pictures(call, "skins/" + rest[0] + "/img/", std::vector<std::string>(rest.begin() + 2, rest.end()));
    }
    if (rest.empty()) {
        if (call.method != "GET" && call.method != "HEAD") refuse(405, ApiKeys::Method);
        Member member(data_, call.member);
        HomeDocuments documents(member);
        Json items = Json::array();
        std::vector<std::string> files;
        for (const std::string& skin : documents.skins()) {
            files.push_back("skins/" + skin + "/skin.xml");
            Json entry = {{"key", skin}, {"document", RecordJson::toJson(documents.get(files.back(), "Habillage").document_element())}};
            items.push_back(entry);
        }
        // One revision over all the skin documents, so an edit to any of them changes the tag of
        // the list.
        std::string revision = documents.revision(files);
        return ApiReply::json(200, Json{{"items", items}, {"revision", revision}}, revision);
    }
    if (rest.size() != 1 || !FieldRules::isKey(rest[0])) refuse(404, ApiKeys::NotFound);
    std::string document = "skins/" + rest[0] + "/skin.xml";
    if (call.method == "PUT") {
        Member member(data_, call.member);
        HomeDocuments documents(member);
        bool exists = documents.has(document);
        // Creation is handled here, without If-Match; an existing skin goes to single(), where a
        // PUT must name the revision it replaces.
        if (!exists) {
            // A new skin: no revision to compare with.
            Json body = parseBody(call);
            HomeKind kind{"skin", false, document, "Habillage", "Habillage", {}, "", "", "", HomeKind::Grid::None, {}};
            return change(call, [&](HomeDocuments& inner, HomeRecords& records) -> Answer {
                pugi::xml_document scratch;
                std::string group;
                pugi::xml_node built = records.build(kind, "", body, scratch, group);
                pugi::xml_document& stored = inner.get(document, "Habillage");
                stored.remove_children();
                stored.append_copy(built);
                inner.changed(document);
                inner.save();
                return ApiReply::json(201, RecordJson::toJson(stored.document_element()), inner.revision({document}));
            });
        }
        return single(call, document, "Habillage", {});
    }
    if (call.method == "DELETE") {
        return change(call, [&](HomeDocuments& documents, HomeRecords&) -> Answer {
            if (!documents.has(document)) refuse(404, ApiKeys::NotFound);
            std::string revision = documents.revision({document});
            auto current = [&] { return RecordJson::toJson(documents.get(document, "Habillage").document_element()); };
            if (auto refusal = precondition(call, documents, revision, true, current)) return *refusal;
            // A skin that a terminal still uses, by its KSkin, is not deleted. The answer lists
            // those terminals in the same form as remove() does; there is no cascade here, so they
            // must be given another skin first.
            Json users = Json::array();
            for (pugi::xml_node terminal : documents.get("terminaux.xml", "Terminaux").document_element().children("Terminal"))
                if (XmlText::child(terminal, "KSkin") == rest[0])
                    users.push_back({{"document", "terminaux.xml"}, {"element", "Terminal"}, {"kind", "terminals"},
                                     {"key", XmlText::child(terminal, "KElement")}});
            if (!users.empty()) return ApiReply::error(409, ApiKeys::Referenced, "", Json{{"references", users}});
            std::string error;
            Member& member = documents.member();
            // Lists the skin's whole folder, so its pictures go along with skin.xml. The files are
            // removed from the storage directly, not through the documents.
            for (const std::string& file : member.list("skins/" + rest[0] + "/", ""))
                data_.storage().remove(member.path("skins/" + rest[0] + "/" + file), error);
            return ApiReply::noContent();
        });
    }
    // GET and HEAD end here, and single() refuses the remaining methods with 405.
    return single(call, document, "Habillage", {});
}

// Shared by the home's pictures and those of a skin, which differ in `folder` alone; it must end
// with "/", because names are appended to it directly.
Answer HomeApi::pictures(const ApiCall& call, const std::string& folder, const std::vector<std::string>& rest) {
    Member member(data_, call.member);
    if (rest.empty()) {
        if (call.method != "GET" && call.method != "HEAD") refuse(405, ApiKeys::Method);
        Json items = Json::array();
        // The listing can include files of subfolders, such as "a/b.png". They are skipped, since
        // a picture is addressed by a single name.
        for (const std::string& name : member.list(folder, ".png"))
            if (name.find('/') == std::string::npos) items.push_back(name);
        return ApiReply::json(200, Json{{"items", items}});
    }
    // The name is checked before it becomes part of a path, and this holds for reading, writing
    // and deleting alike.
    if (rest.size() != 1 || !isPictureName(rest[0])) refuse(404, ApiKeys::NotFound);
    std::string path = member.path(folder + rest[0]);
    if (call.method == "GET" || call.method == "HEAD") {
        std::optional<std::string> bytes = data_.readBytes(path);
        if (!bytes) refuse(404, ApiKeys::NotFound);
        Answer answer = Answer::bytes("image/png", std::move(*bytes));
        // The tag is a digest of the bytes, the same one that a PUT compares with. It is taken
        // from answer.body because the bytes have been moved there.
        answer.headers.emplace_back("ETag", ApiReply::etag(HomeDocuments::digest(answer.body)));
        return answer;
    }
    if (call.method == "PUT") {
        if (call.contentType != "image/png") refuse(415, ApiKeys::MediaType);
        if (call.body.size() > HomeArchive::MaxPicture) refuse(413, ApiKeys::TooLarge);
        if (!HomeArchive::isPng(call.body)) refuse(400, ApiKeys::Picture, rest[0]);
        return change(call, [&](HomeDocuments&, HomeRecords&) -> Answer {
            // If-Match is compared when it was sent and a picture is already there; without it,
            // the new picture replaces the old one. What was found here also decides between 200
            // and 201.
            std::optional<std::string> before = data_.readBytes(path);
            if (before && call.ifMatch && *call.ifMatch != HomeDocuments::digest(*before))
                return ApiReply::error(409, ApiKeys::Conflict);
            std::string error;
            if (!data_.saveBytes(path, call.body, error)) refuse(500, ApiKeys::Server, rest[0]);
            Answer answer = ApiReply::json(before ? 200 : 201, Json{{"name", rest[0]}, {"size", call.body.size()}},
                                           HomeDocuments::digest(call.body));
            return answer;
        });
    }
    if (call.method == "DELETE") {
        return change(call, [&](HomeDocuments&, HomeRecords&) -> Answer {
            // Looked up first so that a missing picture gives 404, while a 500 stands for a
            // removal that failed.
            if (!data_.exists(path)) refuse(404, ApiKeys::NotFound);
            std::string error;
            if (!data_.storage().remove(path, error)) refuse(500, ApiKeys::Server, rest[0]);
            return ApiReply::noContent();
        });
    }
    refuse(405, ApiKeys::Method);
}

// ---- account ----

Answer HomeApi::password(const ApiCall& call) {
    if (call.method != "PUT") refuse(405, ApiKeys::Method);
    Json body = parseBody(call);
    if (!body.is_object() || !body.contains("current") || !body["current"].is_string()) refuse(400, ApiKeys::Required, "current");
    if (!body.contains("new") || !body["new"].is_string()) refuse(400, ApiKeys::Required, "new");
    std::string current = body["current"].get<std::string>();
    std::string fresh = body["new"].get<std::string>();
    // The limits count bytes, not characters: in UTF-8 "é" counts as two. Control characters and
    // line breaks are refused.
    if (fresh.size() < 8 || fresh.size() > 128 || !FieldRules::isText(fresh, 128, false)) refuse(400, ApiKeys::Password, "new");
    MemberStore::Record record = members_.record(call.member);
    // A member record that is not found and a wrong password give the same answer.
    if (record.state != MemberStore::Record::State::Found || !PasswordHash::verify(record.hash, current))
        refuse(400, ApiKeys::Password, "current");
    std::string error;
    bool saved = data_.storage().change(call.member, [&] { return members_.setPassword(call.member, fresh, error); });
    if (!saved) refuse(500, ApiKeys::Server);
    // The callback may be unset. It receives the digest of the calling session so that it can tell
    // that one from the others.
    if (endOthers_) endOthers_(call.member, call.sessionDigest);
    return ApiReply::noContent();
}

// ---- archive ----

Answer HomeApi::archive(const ApiCall& call) {
    Member member(data_, call.member);
    if (call.method == "GET" || call.method == "HEAD") {
        std::vector<HomeArchive::File> files;
        for (const std::string& file : member.list("", "")) {
            if (file == "identite.xml") continue;
            std::optional<std::string> bytes = data_.readBytes(member.path(file));
            // A file that was listed but cannot be read is left out of the archive, and the export
            // goes on.
            if (bytes) files.emplace_back(file, std::move(*bytes));
        }
        HomeDocuments documents(member);
        Answer answer = Answer::bytes("application/x-tar", HomeArchive::write(files));
        answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"home-" + call.member + ".tar\"");
        // The tag is the revision of the whole home, which an import must send back as If-Match.
        answer.headers.emplace_back("ETag", ApiReply::etag(documents.homeRevision()));
        return answer;
    }
    if (call.method != "PUT") refuse(405, ApiKeys::Method);
    if (call.contentType != "application/x-tar") refuse(415, ApiKeys::MediaType);
    if (call.body.size() > HomeArchive::MaxArchive) refuse(413, ApiKeys::TooLarge);
    std::vector<HomeArchive::File> files;
    if (auto fault = HomeArchive::read(call.body, files))
        throw ApiRefusal{400, ApiKeys::Archive, fault->path, Json{{"reason", fault->reason}}};
    // The whole archive is examined before anything is written, so a refusal at this stage leaves
    // the home untouched. The profile must be present and its KMembre must equal the member making
    // the call, which keeps one member's archive out of another's home.
    bool hasProfile = false;
    for (const auto& [path, bytes] : files) {
        if (path == "identite.xml") throw ApiRefusal{400, ApiKeys::Archive, path, Json{{"reason", "identity record"}}};
        if (path == "profil.xml") {
            pugi::xml_document profile;
            profile.load_buffer(bytes.data(), bytes.size());
            if (XmlText::child(profile.document_element(), "KMembre") != call.member)
                throw ApiRefusal{400, ApiKeys::Archive, path, Json{{"reason", "another member's profile"}}};
            hasProfile = true;
        }
    }
    if (!hasProfile) throw ApiRefusal{400, ApiKeys::Archive, "profil.xml", Json{{"reason", "no profile"}}};
    return change(call, [&](HomeDocuments& documents, HomeRecords&) -> Answer {
        std::string revision = documents.homeRevision();
        // If-Match is required because an import replaces everything. A conflict reports the
        // revision alone, without a copy of the present home.
        if (!call.ifMatch) return ApiReply::error(428, ApiKeys::RevisionNeeded);
        if (*call.ifMatch != revision && *call.ifMatch != "*")
            return ApiReply::error(409, ApiKeys::Conflict, "", Json{{"revision", revision}});
        // New files are written first, and then those the archive does not hold are removed. With
        // A and B stored and an archive of A and C, A is overwritten, C is added and B is deleted.
        std::set<std::string> kept;
        std::string error;
        for (const auto& [path, bytes] : files) {
            kept.insert(path);
            if (!data_.saveBytes(member.path(path), bytes, error)) refuse(500, ApiKeys::Server, path);
        }
        for (const std::string& file : member.list("", ""))
            if (file != "identite.xml" && !kept.count(file)) data_.storage().remove(member.path(file), error);
        // Opened afresh because the files were written behind the back of `documents`, which dates
        // from before the import; the revision has to describe the new files.
        HomeDocuments after(member);
        return ApiReply::json(200, Json{{"files", files.size()}}, after.homeRevision());
    });
}

} // namespace pupitre::service

/*
 * Answers the HTTP requests of a simulated light bridge from a map of lights held in memory.
 * configure() fills user_ and lights_ and has to come first, since answer() compares each path
 * with user_ and looks lights up by id. answer() splits the path, deals with single lights itself
 * and hands groups to groupAnswer(); a PUT for either ends in applyState(), where requests change
 * lights_. Successes and errors alike leave through jsonAnswer().
 */
#include "HueBridge.h"

#include "ConfigFields.h"

#include <QStringList>

namespace pupitre::homesim {

namespace {

// The bridge's error types.
constexpr int unauthorizedUser = 1;
constexpr int invalidJson = 2;
constexpr int resourceNotAvailable = 3;
constexpr int methodNotAvailable = 4;
constexpr int parameterNotAvailable = 6;
constexpr int invalidValue = 7;

// Leaves the status at HttpAnswer's default, which is why error lists go out with the same status
// as successes.
HttpAnswer jsonAnswer(const nlohmann::json& document) {
    HttpAnswer reply;
    reply.contentType = "application/json";
    reply.body = QByteArray::fromStdString(document.dump());
    return reply;
}

} // namespace

bool HueBridge::configure(std::string& error) {
    std::string where = "device \"" + name() + "\"";
    ConfigFields fields(settings_.config, where);
    fields.text("user", user_);
    if (fields.ok() && user_.empty()) fields.fail("\"user\" is missing");
    const nlohmann::json& config = settings_.config;
    // The key is looked for before config["lights"] is read, because operator[] on a const json
    // must not be given a missing key.
    if (fields.ok() && (!config.contains("lights") || !config["lights"].is_object()))
        fields.fail("\"lights\" must be an object of lights by number");
    if (fields.ok()) {
        for (const auto& [id, settings] : config["lights"].items()) {
            ConfigFields light(settings, where + " light \"" + id + "\"");
            Light state;
            state.name = "Light " + id;
            // Starts from the Light default of 127 and goes through a long long, the type handed
            // to integer(), before it is narrowed to the int of Light.
            long long bri = state.bri;
            light.text("name", state.name).flag("on", state.on).integer("bri", 0, brightest, bri);
            state.bri = int(bri);
            fields.adopt(light);
            // Ids are text, so the map sorts them as text: "10" comes before "2" in ports() and in
            // the group's list.
            lights_[id] = state;
        }
    }
    error = fields.error();
    return fields.ok();
}

nlohmann::json HueBridge::ports() const {
    nlohmann::json entry = HttpServedDevice::ports();
    entry["user"] = user_;
    entry["lights"] = nlohmann::json::array();
    for (const auto& [id, light] : lights_) entry["lights"].push_back(id);
    return entry;
}

// Builds one error entry. Clients expect a list, so callers wrap it in an array or append it to
// their results.
nlohmann::json HueBridge::error(int type, const std::string& address, const std::string& description) {
    return {{"error", {{"type", type}, {"address", address}, {"description", description}}}};
}

// "alert" and "reachable" are constants here; only "on", "bri" and the name come from the light.
nlohmann::json HueBridge::lightState(const Light& light) const {
    return {{"state", {{"on", light.on}, {"bri", light.bri}, {"alert", "none"}, {"reachable", true}}},
            {"type", "Dimmable light"},
            {"name", light.name}};
}

// Judges each key of the body on its own, so a bad one does not hold back a good one. For {"on":
// true, "bri": 300} the keys come in alphabetical order: "bri" yields an invalidValue error, then
// "on" is applied and yields a success.
nlohmann::json HueBridge::applyState(const std::string& address, const std::vector<std::string>& ids,
                                     const QByteArray& body, DeviceLog::Fields& logFields) {
    // With exceptions turned off, a malformed or empty body gives a discarded value instead of
    // throwing. The early return leaves logFields untouched.
    nlohmann::json changes = nlohmann::json::parse(body.toStdString(), nullptr, false);
    if (changes.is_discarded() || !changes.is_object())
        return nlohmann::json::array({error(invalidJson, address, "body contains invalid json")});
    nlohmann::json results = nlohmann::json::array();
    DeviceLog::Fields applied = DeviceLog::Fields::object();
    for (const auto& [key, value] : changes.items()) {
        std::string item = address + "/" + key;
        // Types are strict: 1 is not accepted for "on", nor 100.0 for "bri". The range is checked
        // as long long, before the value is read as an int below.
        bool valid = (key == "on" && value.is_boolean()) ||
                     (key == "bri" && value.is_number_integer() && value.get<long long>() >= 0 &&
                      value.get<long long>() <= brightest);
        if (!valid) {
            results.push_back(key == "on" || key == "bri"
                                  ? error(invalidValue, item, "invalid value, " + value.dump() + ", for parameter, " + key)
                                  : error(parameterNotAvailable, item, "parameter, " + key + ", not available"));
            continue;
        }
        for (const std::string& id : ids) {
            // operator[] would create a light for an unknown id, so callers must pass ids that
            // exist: answer() checks its id first and allLights() lists the map's own keys.
            Light& light = lights_[id];
            if (key == "on") light.on = value.get<bool>();
            else light.bri = value.get<int>();
        }
        applied[key] = value;
        // One success is reported for each key, not for each light, even when a group changes
        // several.
        results.push_back({{"success", {{item, value}}}});
    }
    if (ids.size() == 1) logFields["light"] = ids.front();
    else logFields["group"] = allLightsGroup;
    // Holds the accepted keys only, and is an empty object when every key was refused.
    logFields["applied"] = applied;
    return results;
}

std::vector<std::string> HueBridge::allLights() const {
    std::vector<std::string> ids;
    for (const auto& [id, light] : lights_) ids.push_back(id);
    return ids;
}

// Needs at least four segments, which answer() checks before calling. They still include "api" and
// the user, so the group id is segments[3].
HttpAnswer HueBridge::groupAnswer(const QStringList& segments, const std::string& method, const QByteArray& body,
                                  DeviceLog::Fields& logFields) {
    // Drops "api" and the user: api, u, groups, 0 becomes "/groups/0", the form in which errors
    // name a resource.
    std::string resource = "/" + segments.mid(2).join('/').toStdString();
    std::string groupAddress = "/groups/" + segments[3].toStdString();
    if (segments[3] != QString::fromStdString(allLightsGroup))
        return jsonAnswer(nlohmann::json::array({error(
            resourceNotAvailable, groupAddress, "resource, " + groupAddress + ", not available")}));
    if (segments.size() == 4 && method == "GET")
        return jsonAnswer({{"name", "Group 0"}, {"type", "LightGroup"}, {"lights", allLights()}});
    if (segments.size() == 5 && segments[4] == "action" && method == "PUT")
        return jsonAnswer(applyState(groupAddress + "/action", allLights(), body, logFields));
    return jsonAnswer(nlohmann::json::array({error(
        methodNotAvailable, resource, "method, " + method + ", not available for resource, " + resource)}));
}

HttpAnswer HueBridge::answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) {
    // The path is decoded before it is split, so an encoded slash separates segments too. Empty
    // parts are skipped, so a trailing slash makes no difference.
    QStringList segments = request.url().path(QUrl::FullyDecoded).split('/', Qt::SkipEmptyParts);
    std::string method = methodName(request.method());
    // The user is checked before anything else, so an unknown user gets the same error whether or
    // not the resource exists. The size test has to come first to make segments[1] readable.
    if (segments.size() < 2 || segments[0] != "api" || segments[1].toStdString() != user_) {
        std::string rest = segments.size() > 2 ? "/" + segments.mid(2).join('/').toStdString() : "/";
        return jsonAnswer(nlohmann::json::array({error(unauthorizedUser, rest, "unauthorized user")}));
    }
    std::string resource = "/" + segments.mid(2).join('/').toStdString();
    if (segments.size() == 3 && segments[2] == "lights" && method == "GET") {
        nlohmann::json all = nlohmann::json::object();
        for (const auto& [id, light] : lights_) all[id] = lightState(light);
        return jsonAnswer(all);
    }
    if (segments.size() >= 4 && segments[2] == "groups")
        return groupAnswer(segments, method, request.body(), logFields);
    if (segments.size() < 4 || segments[2] != "lights")
        return jsonAnswer(nlohmann::json::array({error(resourceNotAvailable, resource,
                                                       "resource, " + resource + ", not available")}));
    std::string id = segments[3].toStdString();
    std::string lightAddress = "/lights/" + id;
    // Has to precede the lookups below, which use operator[] and would otherwise add the unknown
    // light to the map.
    if (!lights_.count(id))
        return jsonAnswer(nlohmann::json::array({error(
            resourceNotAvailable, lightAddress, "resource, " + lightAddress + ", not available")}));
    if (segments.size() == 4 && method == "GET") return jsonAnswer(lightState(lights_[id]));
    if (segments.size() == 5 && segments[4] == "state" && method == "PUT")
        return jsonAnswer(applyState(lightAddress + "/state", {id}, request.body(), logFields));
    return jsonAnswer(nlohmann::json::array({error(
        methodNotAvailable, resource, "method, " + method + ", not available for resource, " + resource)}));
}

} // namespace pupitre::homesim

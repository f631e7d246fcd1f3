/*
 * Serves the catalogue over HTTP to clients that have signed in. A client first posts its account,
 * and signIn() stores a fresh key in key_; answer() then accepts GET requests carrying that key,
 * decodes the path into names and passes them to lookUp(), which picks the catalogue call. Only
 * one key is held, so a new sign-in shuts out whoever used the previous one. Refusals are JSON
 * objects with a "Message".
 */
#include "IrDatabase.h"

#include "ConfigFields.h"
#include "ircodes/IRDBPath.h"

#include <QRandomGenerator>
#include <QUrlQuery>

namespace pupitre::homesim {

namespace {

HttpAnswer json(int status, const nlohmann::json& body) {
    return HttpAnswer::json(status, body, "application/json; charset=utf-8");
}

HttpAnswer message(int status, const std::string& text) { return json(status, {{"Message", text}}); }

} // namespace

bool IrDatabase::configure(std::string& error) {
    std::string where = "device \"" + name() + "\"";
    ConfigFields fields(settings_.config, where);
    std::string signIn = "accept";
    fields.text("signIn", signIn);
    const nlohmann::json& config = settings_.config;
    if (fields.ok() && (!config.contains("account") || !config["account"].is_object()))
        fields.fail("\"account\" must be an object with \"user\" and \"password\"");
    if (fields.ok()) {
        ConfigFields account(config["account"], where + " account");
        account.text("user", user_).text("password", password_);
        // Empty values must be refused here because signIn() reads a missing field as empty, and
        // an empty account would then match a body without any fields.
        if (account.ok() && (user_.empty() || password_.empty())) account.fail("\"user\" and \"password\" are required");
        fields.adopt(account);
    }
    if (fields.ok() && signIn != "accept" && signIn != "refuse") fields.fail("\"signIn\" must be accept or refuse");
    refuseSignIn_ = signIn == "refuse";
    error = fields.error();
    return fields.ok();
}

nlohmann::json IrDatabase::ports() const {
    nlohmann::json entry = HttpServedDevice::ports();
    entry["base"] = "http://" + settings_.host.toString().toStdString() + ":" + std::to_string(port_) + "/api";
    entry["brands"] = catalogue_.brands().size();
    return entry;
}

HttpAnswer IrDatabase::answer(const QHttpServerRequest& request, DeviceLog::Fields& logFields) {
    // Segments as they came, each decoded on its own: an encoded "/" stays inside its name.
    QStringList segments = request.url().path(QUrl::FullyEncoded).split('/', Qt::SkipEmptyParts);
    if (segments.isEmpty() || segments[0] != "api") return message(404, "No HTTP resource was found.");
    segments.removeFirst();
    std::string method = methodName(request.method());
    // Handled before the method and key checks below, since signing in is a POST and is how a
    // client gets its key.
    if (segments == QStringList{"account", "login"}) {
        if (method != "POST") return message(405, "The requested resource does not support this method.");
        return signIn(request.body(), logFields);
    }
    if (method != "GET") return message(405, "The requested resource does not support this method.");
    std::string key = QUrlQuery(request.url()).queryItemValue("apikey", QUrl::FullyDecoded).toStdString();
    // key_ is empty until the first sign-in, so without the separate empty test a request with no
    // key would match it.
    if (key.empty() || key != key_) {
        logFields["key"] = key.empty() ? "missing" : "stale";
        return message(401, "Authorization has been denied for this request.");
    }
    QStringList names;
    // Undone in the reverse order of writing: percent-encoding first, then the database's own
    // escapes. Decoding happens after the split, so a slash inside a brand such as "Echo/Vision"
    // does not add a segment.
    for (const QString& segment : segments)
        names << QString::fromStdString(
            IRDBPath::unescapeValue(QUrl::fromPercentEncoding(segment.toUtf8()).toStdString()));
    return lookUp(names, logFields);
}

HttpAnswer IrDatabase::signIn(const QByteArray& body, DeviceLog::Fields& logFields) {
    nlohmann::json account = nlohmann::json::parse(body.toStdString(), nullptr, false);
    // Gives an empty text for a field that is missing or not a string. A body that is not JSON
    // parses to a discarded value, which is no object, so it ends as a refused sign-in rather than
    // an exception.
    auto field = [&](const char* name) {
        return account.is_object() && account.contains(name) && account[name].is_string() ? account[name].get<std::string>()
                                                                                           : std::string();
    };
    bool known = field("Email") == user_ && field("Password") == password_;
    // The configured refusal wins over a correct account, and the log tells it apart from a wrong
    // password.
    logFields["signIn"] = refuseSignIn_ ? "refused (fault)" : known ? "accepted" : "refused";
    if (refuseSignIn_ || !known) return message(401, "Invalid email or password.");
    // The counter in front keeps a new key different from the one before, whatever the random part
    // turns out to be.
    key_ = "k" + std::to_string(++keys_) + "-" + QString::number(QRandomGenerator::global()->generate64(), 16).toStdString();
    return json(200, {{"Account", {{"Email", user_}, {"ApiKey", key_}, {"AccountType", "Free"}}}});
}

HttpAnswer IrDatabase::lookUp(const QStringList& names, DeviceLog::Fields& logFields) const {
    auto text = [&](int i) { return names[i].toStdString(); };
    std::optional<nlohmann::json> found;
    // Each branch tests the number of names before reading any by position, so text(1) and text(3)
    // stay within the list. A path of another shape leaves found empty and gets the same 404 as an
    // unknown name.
    if (names == QStringList{"brands"}) found = catalogue_.brandList();
    else if (names.size() == 3 && names[0] == "brands" && names[2] == "types") found = catalogue_.deviceTypes(text(1));
    else if (names.size() == 5 && names[0] == "brands" && names[2] == "types" && names[4] == "models")
        found = catalogue_.models(text(1), text(3));
    else if (names.size() == 3 && names[0] == "codesets" && names[2] == "functions") found = catalogue_.functions(text(1));
    else if (names.size() == 5 && names[0] == "codesets" && names[2] == "functions" && names[4] == "codes")
        found = catalogue_.codes(text(1), text(3));
    nlohmann::json asked = nlohmann::json::array();
    for (const QString& n : names) asked.push_back(n.toStdString());
    // Logged before the outcome is looked at, so failed lookups show their decoded names too.
    logFields["names"] = asked;
    if (!found) return message(404, "No matching entry in the database.");
    return json(200, *found);
}

} // namespace pupitre::homesim

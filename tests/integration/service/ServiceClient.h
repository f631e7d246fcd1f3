#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>

#include <pugixml.hpp>

#include <map>
#include <string>

namespace pupitre::test {

// Who a request names; the demo member by default.
struct ServiceIdentity {
    QString member = "1001";
    QString pseudo = "demo";
    QString password = "demo-pupitre";
    QString room = "1";
    QString skin = "1";
    QString terminal = "1";
};

// HTTP to a running pupitre-service, with bounded waits on the event loop.
class ServiceClient {
public:
    struct Reply {
        int status = 0; // 0 when no HTTP answer arrived
        QByteArray body;
        QByteArray contentType;
        QString error;
    };

    explicit ServiceClient(QString baseUrl) : base_(std::move(baseUrl)) {}

    // GET of base + `relative`, sent as written (its escapes included).
    Reply get(const QString& relative);
    // The same over a plain socket, for targets an URL class would repair ("%zz").
    Reply rawGet(const QByteArray& target);

    // "&KMembre=…&Pseudo=…&MDP=…&Langue=…&KSalle=…&KSkin=…&KTerminal=…", values percent-encoded.
    using Identity = ServiceIdentity;
    static QString identity(const Identity& who);
    static QString identity() { return identity(Identity{}); }
    static QString encode(const QString& value);
    // base-relative request "Endpoint.php?Cmde=command" + identity + keys + "&var=…".
    static QString call(const QString& endpoint, const QString& command,
                        const std::map<QString, QString>& keys = {}, const Identity& who = Identity{});

    // The answer parsed as XML; an empty document when it is not XML.
    static bool parse(const Reply& reply, pugi::xml_document& document);
    // The text of the answer's `Msg`, "" when it is not an error answer.
    static std::string messageOf(const Reply& reply);

private:
    QString base_;
    QNetworkAccessManager network_;
};

} // namespace pupitre::test

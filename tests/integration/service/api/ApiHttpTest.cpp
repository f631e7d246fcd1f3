// The JSON API through the service's HTTP front, as a browser reaches it: the cookie and the
// headers on the wire, bodies larger than a panel's request, and the panel's requests beside.
#include "service/ServiceFixture.h"
#include "service/RawConnection.h"
#include "service/api/ApiClient.h"

#include "support/PeerProcess.h"

#include <QFile>

namespace pupitre::test {
namespace {

class ApiOverHttp : public ServiceFixture {};

TEST_P(ApiOverHttp, TheCookieAndTheHeadersReachTheBrowser) {
    ApiClient api(service.baseUrl());
    ApiClient::Reply signedIn = api.signIn();
    ASSERT_EQ(signedIn.status, 200) << signedIn.body;
    std::string cookie = signedIn.header("set-cookie");
    EXPECT_EQ(cookie.rfind("pupitre_session=", 0), 0u) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_NE(cookie.find("Path=/"), std::string::npos);
    ApiClient::Reply home = api.get("/api/home");
    ASSERT_EQ(home.status, 200);
    EXPECT_EQ(home.header("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(home.header("cache-control"), "no-store");
    EXPECT_EQ(home.header("x-content-type-options"), "nosniff");
    EXPECT_NE(home.header("content-security-policy").find("frame-ancestors 'none'"), std::string::npos);
    EXPECT_FALSE(home.etag().empty());
    EXPECT_EQ(home.json()["member"], "1001");
    // A change without the Origin a browser sends is refused on the wire too.
    api.sendOrigin = false;
    EXPECT_EQ(api.put("/api/rooms/1", ApiClient::Json{{"LElement", "x"}}, home.etag()).status, 403);
    api.sendOrigin = true;
    EXPECT_EQ(api.send("DELETE", "/api/session").status, 204);
    EXPECT_EQ(api.get("/api/home").status, 401);
    // The panel's requests are answered as before, beside the API.
    pugi::xml_document rooms;
    EXPECT_TRUE(read(ServiceClient::call("Salle.php", "fgetAll"), rooms).child("Salle"));
    EXPECT_EQ(get("Salle.php?Cmde=fgetAll").status, 200);
}

TEST_P(ApiOverHttp, BodiesLargerThanAPanelsRequestArriveWholeWithinTheirBound) {
    ApiClient api(service.baseUrl());
    ASSERT_EQ(api.signIn().status, 200);
    QFile file(PeerProcess::built("demo/1001/img/130.png"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    std::string png = file.readAll().toStdString();
    // A picture grown past the panel's request size, still a PNG (data after IEND is padding
    // the check does not read: the end chunk is the last 12 bytes).
    std::string large = png.substr(0, png.size() - 12) + std::string(200 * 1024, '\0') + png.substr(png.size() - 12);
    ASSERT_GT(large.size(), 64u * 1024);
    ApiClient::Reply stored = api.send("PUT", "/api/pictures/grande.png", large, "image/png");
    EXPECT_EQ(stored.status, 201) << stored.body;
    EXPECT_EQ(api.get("/api/pictures/grande.png").body, large);
    EXPECT_EQ(service.readDataFile("1001/img/grande.png").toStdString(), large);
    // Past the bound of the whole request: refused from its head, before any of the body is read.
    RawConnection raw(service.baseUrl());
    raw.send("PUT /api/pictures/trop.png HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: image/png\r\n"
             "Content-Length: " + QByteArray::number(34 * 1024 * 1024) + "\r\n\r\n");
    EXPECT_EQ(raw.next().status, 413);
    // A panel's request is still bound to its small size.
    EXPECT_EQ(client->rawGet("/app/Salle.php?Cmde=fgetAll&x=" + QByteArray(20 * 1024, 'a')).status, 400);
    // The export of the whole home, well over the panel's size, arrives whole.
    ApiClient::Reply archive = api.get("/api/archive");
    EXPECT_EQ(archive.status, 200);
    EXPECT_GT(archive.body.size(), 100u * 1024);
    EXPECT_EQ(archive.body.size() % 512, 0u);
}

PUPITRE_FOR_EACH_STORE(ApiOverHttp);

} // namespace
} // namespace pupitre::test

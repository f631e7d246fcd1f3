// The configurator's pages: served from their folder with their types and the browser headers,
// and nothing outside the folder reachable by any spelling of a path.
#include "service/RawConnection.h"
#include "service/ServiceFixture.h"

#include "StaticFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <filesystem>

namespace pupitre::test {
namespace {

using service::Answer;
using service::StaticFiles;

// A pages folder beside a file that must stay out of reach, with links out of it and back in.
class PagesFolder {
public:
    // The folders have to exist before the files are written, since opening a QFile does not
    // create them.
    PagesFolder() {
        QDir top(dir.path());
        top.mkpath("web/sub");
        top.mkpath("web/.git");
        write("secret.html", "outside");
        write("web/index.html", "<!doctype html><title>home</title>");
        write("web/app.js", "export const x = 1;");
        write("web/style.css", "body{}");
        write("web/sub/index.html", "sub index");
        write("web/sub/pic.png", "\x89PNG");
        write("web/.hidden.html", "hidden");
        write("web/.git/config.txt", "hidden");
        write("web/notes.md", "not served");
        namespace fs = std::filesystem;
        // A link's relative target is resolved from the folder holding the link, so ../secret.html
        // is the file beside web, and up leads to the folder above web. Were links followed,
        // /link.html and /up/secret.html would both give out the secret.
        fs::create_symlink("../secret.html", path("web/link.html"));
        fs::create_symlink("index.html", path("web/samefolder.html"));
        fs::create_symlink("..", path("web/up"));
        fs::create_directory_symlink("sub", path("web/alias"));
    }
    std::string path(const QString& relative) const { return (dir.path() + "/" + relative).toStdString(); }
    QString web() const { return dir.path() + "/web"; }

private:
    // A void method of its own because ASSERT_TRUE returns from the function it stands in, which a
    // constructor does not allow.
    void write(const QString& relative, const QByteArray& bytes) {
        QFile file(dir.path() + "/" + relative);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Removes the whole tree when the PagesFolder is destroyed, so it has to outlive whatever
    // serves from it.
    QTemporaryDir dir;
};

TEST(StaticFiles, ServesTheFolderAndNothingElse) {
    PagesFolder folder;
    StaticFiles pages(folder.web().toStdString());
    ASSERT_TRUE(pages.serving());
    // The paths are given still escaped, as a request would carry them. Many of the refused ones
    // would name a real file if decoded or tidied up: /sub%2Findex.html would be /sub/index.html,
    // which exists, so its 404 shows that an escaped slash is not taken for a separator. Type and
    // body are null for the refused paths.
    struct Case {
        const char* path;
        int status;
        const char* type;
        const char* body;
    } cases[] = {
        {"/", 200, "text/html; charset=utf-8", "<!doctype html><title>home</title>"},
        {"/index.html", 200, "text/html; charset=utf-8", "<!doctype html><title>home</title>"},
        {"/app.js", 200, "text/javascript; charset=utf-8", "export const x = 1;"},
        {"/style.css", 200, "text/css; charset=utf-8", "body{}"},
        {"/sub/", 200, "text/html; charset=utf-8", "sub index"},
        {"/sub/pic.png", 200, "image/png", "\x89PNG"},
        {"/%73ub/pic.png", 200, "image/png", "\x89PNG"}, // an escaped letter is still that letter
        {"/sub", 404, nullptr, nullptr},                  // a folder is not a file
        {"/nothing.html", 404, nullptr, nullptr},
        {"/notes.md", 404, nullptr, nullptr}, // a type that is not served
        {"/../secret.html", 404, nullptr, nullptr},
        {"/sub/../index.html", 404, nullptr, nullptr},
        {"/./index.html", 404, nullptr, nullptr},
        {"/%2e%2e/secret.html", 404, nullptr, nullptr},
        {"/%2E%2E%2Fsecret.html", 404, nullptr, nullptr},
        {"/sub%2Findex.html", 404, nullptr, nullptr},
        {"/sub%2findex.html", 404, nullptr, nullptr},
        {"/sub%5Cindex.html", 404, nullptr, nullptr},
        {"/sub\\index.html", 404, nullptr, nullptr},
        {"//index.html", 404, nullptr, nullptr},
        {"/sub//pic.png", 404, nullptr, nullptr},
        {"/index.html%00.png", 404, nullptr, nullptr},
        {"/%zz.html", 404, nullptr, nullptr},
        {"/index.html%", 404, nullptr, nullptr},
        {"/.hidden.html", 404, nullptr, nullptr},
        {"/.git/config.txt", 404, nullptr, nullptr},
        {"/link.html", 404, nullptr, nullptr},       // a link out of the folder
        {"/samefolder.html", 404, nullptr, nullptr}, // and even one that stays in it
        {"/up/secret.html", 404, nullptr, nullptr},
        {"/alias/pic.png", 404, nullptr, nullptr},
        {"index.html", 404, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        Answer answer = pages.serve(c.path);
        EXPECT_EQ(answer.status, c.status) << c.path;
        if (c.status != 200) {
            // A hidden file, a broken escape and a missing page all get the same body, so the
            // answer does not tell which it was.
            EXPECT_EQ(answer.body, "not found\n") << c.path;
            // The type and body of a refused case are null and must not reach the comparisons
            // below.
            continue;
        }
        EXPECT_EQ(answer.contentType, c.type) << c.path;
        EXPECT_EQ(answer.body, c.body) << c.path;
        EXPECT_EQ(answer.cacheControl, "no-cache") << c.path;
    }
}

TEST(StaticFiles, AMissingFolderServesNothing) {
    // An empty root must not come to mean the current folder; it serves nothing, just as a folder
    // that does not exist.
    for (const char* root : {"", "/nonexistent/pupitre-web"}) {
        StaticFiles pages{std::filesystem::path(root)};
        EXPECT_FALSE(pages.serving());
        EXPECT_EQ(pages.serve("/").status, 404);
    }
}

TEST(StaticFiles, AChangedFileGetsANewTag) {
    PagesFolder folder;
    StaticFiles pages(folder.web().toStdString());
    // Gives an empty string when there is no ETag. Two such answers would compare equal, which is
    // why the test also checks at its end that the first tag was not empty.
    auto tagOf = [](const Answer& answer) {
        for (const auto& [name, value] : answer.headers)
            if (name == "ETag") return value;
        return std::string();
    };
    std::string before = tagOf(pages.serve("/app.js"));
    EXPECT_EQ(before, tagOf(pages.serve("/app.js")));
    QFile file(folder.web() + "/app.js");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The new text is as long as the old one, 19 bytes, so a tag made from the length alone would
    // not change.
    file.write("export const x = 2;");
    // Closing writes out what QFile still buffers; without it the next request could read an empty
    // file.
    file.close();
    EXPECT_NE(before, tagOf(pages.serve("/app.js")));
    EXPECT_FALSE(before.empty());
}

// Through the running service: the headers on the wire, HEAD, and the service's own prefixes
// untouched by the pages.
class ServicePages : public ServiceFixture {
protected:
    // Uses a member of this derived class, so it can only be asked for once the fixture is fully
    // built; a call from the base's constructor would not reach this override.
    QStringList serviceOptions() const override { return {"--web", folder.web()}; }
    PagesFolder folder;
};

TEST_P(ServicePages, PagesCarryTheirTypeCacheAndSecurityHeaders) {
    RawConnection connection(service.baseUrl());
    ASSERT_TRUE(connection.connected());
    // Written by hand on a raw connection so that the head can be compared as it was sent, line
    // ends included.
    connection.send("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    RawConnection::Reply page = connection.next();
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.body, "<!doctype html><title>home</title>");
    for (const char* field : {"Content-Type: text/html; charset=utf-8\r\n", "Cache-Control: no-cache\r\n",
                              "X-Content-Type-Options: nosniff\r\n", "Referrer-Policy: no-referrer\r\n",
                              "ETag: \""})
        EXPECT_TRUE(page.head.contains(field)) << field << "\n" << page.head.toStdString();
    EXPECT_TRUE(page.head.contains("Content-Security-Policy: default-src 'self'; script-src 'self'; style-src 'self';"));
    EXPECT_TRUE(page.head.contains("frame-ancestors 'none'"));
    // Allowing inline code would undo the limit to the service's own scripts and styles checked
    // above.
    EXPECT_FALSE(page.head.contains("unsafe-inline"));

    // HEAD: the GET's head, its length included, and no body.
    RawConnection head(service.baseUrl());
    // Connection: close makes the service end the connection after its answer, so once waitClosed
    // returns true the bytes received are the whole answer and a stray body would show.
    head.send("HEAD /app.js HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(head.waitClosed(std::chrono::seconds(10)));
    QByteArray all = head.received();
    EXPECT_TRUE(all.startsWith("HTTP/1.1 200 "));
    EXPECT_TRUE(all.contains("Content-Type: text/javascript; charset=utf-8\r\n"));
    // The length of app.js, "export const x = 1;", which a GET would send.
    EXPECT_TRUE(all.contains("Content-Length: 19\r\n"));
    // The answer stops at the blank line that ends the head, so no body follows it.
    EXPECT_TRUE(all.endsWith("\r\n\r\n"));
}

TEST_P(ServicePages, TheServicePrefixesStayTheServices) {
    EXPECT_EQ(client->rawGet("/../secret.html").status, 404);
    EXPECT_EQ(client->rawGet("/%2e%2e/secret.html").status, 404);
    // Through the service a broken escape is a bad request, while StaticFiles asked directly
    // answers 404 for the same kind of path.
    EXPECT_EQ(client->rawGet("/%zz").status, 400);
    // The panel's catalogue and endpoints answer as before; the API prefix is never a page.
    ServiceClient::Reply catalogue = client->rawGet("/app/msg.xml");
    EXPECT_EQ(catalogue.status, 200);
    EXPECT_TRUE(catalogue.body.contains("<Catalogue>"));
    EXPECT_EQ(client->rawGet("/app/").status, 404);
    EXPECT_NE(client->rawGet("/api/index.html").body, QByteArray("<!doctype html><title>home</title>"));
}

// A TEST_P test runs only once its suite is given parameter values, so a new suite needs such a
// line of its own.
PUPITRE_FOR_EACH_STORE(ServicePages);

} // namespace
} // namespace pupitre::test

// The update check against a local https server made for the test: a Python server on
// 127.0.0.1 with a self-signed certificate made by openssl, trusted only by the check's own TLS
// settings. The server ends by itself after two minutes.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTimer>

#include "app/gui/window/mainwindow.h"
#include "app/gui/window/updatecheck.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Answers by path; PORT in a body is the server's own port.
const char* const kServer = R"PY(
import http.server, ssl, sys, threading
SITE = "https://127.0.0.1:PORT/download/"
def version(build, site=SITE):
    return ("junk before <doc>zodiarch</doc> <version>3.8</version>\n<build>%s</build>"
            "<site>%s</site> after" % (build, site)).encode()
PAGES = {
    "/new.txt": version("100"),
    "/same.txt": version("99"),
    "/older.txt": version("42"),
    "/notnumber.txt": version("1O0"),
    "/foreignsite.txt": version("100", "https://localhost:PORT/download/"),
    "/plainsite.txt": version("100", "http://127.0.0.1:PORT/download/"),
    "/notag.txt": b"<version>3.8</version><build>100</build><site>" + SITE.encode() + b"</site>",
    "/garbage": bytes(range(256)) * 40,
    "/empty": b"",
}
REDIRECTS = {
    "/here": "/new.txt",
    "/otherhost": "https://localhost:PORT/new.txt",
    "/otherscheme": "http://127.0.0.1:PORT/new.txt",
}
class H(http.server.BaseHTTPRequestHandler):
    def log_message(self, *a): pass
    def do_GET(self):
        port = str(self.server.server_address[1])
        if self.path in REDIRECTS:
            self.send_response(302)
            self.send_header("Location", REDIRECTS[self.path].replace("PORT", port))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path in ("/big", "/bigchunked"):
            self.send_response(200)
            if self.path == "/big":
                self.send_header("Content-Length", str(10 * 1024 * 1024))
            self.end_headers()
            block = version("100").replace(b"PORT", port.encode()) + b" " * 65000
            try:
                for _ in range(160):
                    self.wfile.write(block)
            except OSError:
                pass
            return
        if self.path not in PAGES:
            self.send_error(404)
            return
        body = PAGES[self.path].replace(b"PORT", port.encode())
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
srv = http.server.ThreadingHTTPServer(("127.0.0.1", 0), H)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain(sys.argv[1], sys.argv[2])
srv.socket = ctx.wrap_socket(srv.socket, server_side=True)
threading.Timer(120, srv.shutdown).start()
print(srv.server_address[1], flush=True)
srv.serve_forever()
)PY";

// The certificate and server process are made once per test suite and shared through static
// members. UpdateWindow inherits this, so its suite starts a server of its own.
class UpdateServer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        TestApp("test_gui_shell");
        dir = new QTemporaryDir;
        const QString cert = dir->filePath("cert.pem"), key = dir->filePath("key.pem");
        QProcess ssl;
        ssl.start("openssl",
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout", key, "-out", cert});
        ASSERT_TRUE(ssl.waitForFinished(60000));
        ASSERT_EQ(ssl.exitCode(), 0) << ssl.readAllStandardError().toStdString();
        QFile script(dir->filePath("server.py"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kServer);
        script.close();
        server = new QProcess;
        server->start("python3", {script.fileName(), cert, key});
        ASSERT_TRUE(server->waitForStarted(10000));
        // The server binds port 0 and prints the port it was given as its first line. The test
        // waits for that line. On failure, the server's error output is printed.
        ASSERT_TRUE(server->waitForReadyRead(20000)) << server->readAllStandardError().toStdString();
        // toInt gives 0 for a line that is not a number, and the next assertion catches that.
        port = server->readLine().trimmed().toInt();
        ASSERT_GT(port, 0);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        // The copied configuration trusts only the test certificate. Just the checks given this
        // configuration can reach the server.
        conf.setCaCertificates(QSslCertificate::fromPath(cert));
        tls = std::make_shared<QSslConfiguration>(conf);
    }
    static void TearDownTestSuite() {
        if (server) {
            // Killed because the server would otherwise run until its two-minute timer. The wait
            // lets the process end before the object is deleted.
            server->kill();
            server->waitForFinished(5000);
        }
        delete server;
        delete dir;
        server = nullptr;
        dir = nullptr;
    }
    // The scheme can be set to http for the same port, which only speaks TLS. This gives the
    // plain-http cases a URL to try.
    static QUrl At(const QString& path, const QString& scheme = "https") {
        return QUrl(scheme + "://127.0.0.1:" + QString::number(port) + path);
    }
    // Runs one check to its end; nullopt when it found no newer build.
    static std::optional<tUpdateOffer> Check(const QUrl& url, const QString& suffix = "") {
        TUpdateCheck check;
        check.Ssl = *tls;
        std::optional<tUpdateOffer> got;
        bool finished = false;
        QEventLoop loop;
        QObject::connect(&check, &TUpdateCheck::Finished, &loop, [&](std::optional<tUpdateOffer> o) {
            got = o;
            finished = true;
            loop.quit();
        });
        // When Start refuses the URL, no request is made and Check returns at once without waiting
        // for Finished.
        if (!check.Start(url, suffix)) return std::nullopt;
        // A 20-second limit, owned by the loop. If it fires, finished stays false and the
        // expectation prints the URL.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(finished) << url.toString().toStdString();
        return got;
    }

    // static inline members are shared by every test and need no definitions outside the class.
    static inline QTemporaryDir* dir = nullptr;
    static inline QProcess* server = nullptr;
    static inline int port = 0;
    static inline std::shared_ptr<QSslConfiguration> tls;
};

TEST_F(UpdateServer, NewerBuildGivesThePageOfTheLanguage) {
    // Expected pages: no suffix gives zodiarch.html, "_de" gives zodiarch_de.html, and "_fr" falls
    // back to the plain page. The page is formed from the site tag in the response.
    for (const auto& [suffix, page] :
         std::vector<std::pair<QString, QString>>{{"", "/download/zodiarch.html"},
                                                  {"_de", "/download/zodiarch_de.html"},
                                                  {"_fr", "/download/zodiarch.html"}}) {
        auto offer = Check(At("/new.txt"), suffix);
        ASSERT_TRUE(offer) << suffix.toStdString();
        EXPECT_EQ(offer->Page, At(page));
        // Version and build are read from their tags even with junk text around them.
        EXPECT_EQ(offer->Version, "3.8");
        EXPECT_EQ(offer->Build, "100");
    }
    // A redirect on the same host is followed.
    auto offer = Check(At("/here"));
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->Page, At("/download/zodiarch.html"));
}

TEST_F(UpdateServer, EverythingElseIsSilent) {
    // Each path differs from /new.txt in one respect. Lower builds 99 and 42; build "1O0"; no doc
    // tag; raw bytes; an empty body; a 404; redirects to another host or to http; a site tag with
    // another host or http; and about 10 MB sent with and without Content-Length. Each must give
    // no offer.
    for (const char* path :
         {"/same.txt", "/older.txt", "/notnumber.txt", "/notag.txt", "/garbage", "/empty", "/missing",
          "/otherhost", "/otherscheme", "/foreignsite.txt", "/plainsite.txt", "/big", "/bigchunked"})
        EXPECT_FALSE(Check(At(path))) << path;
    // Plain http is never fetched at all.
    TUpdateCheck check;
    // Plain http is refused inside Start, before anything runs.
    EXPECT_FALSE(check.Start(At("/new.txt", "http"), ""));
    EXPECT_FALSE(check.Running());
}

TEST_F(UpdateServer, UntrustedCertificateIsSilent) {
    TUpdateCheck check;  // the system's TLS settings do not know the test's certificate
    QSignalSpy done(&check, &TUpdateCheck::Finished);
    ASSERT_TRUE(check.Start(At("/new.txt"), ""));
    ASSERT_TRUE(done.wait(20000));
    // The signal's only argument is the optional offer, and it must be empty.
    EXPECT_FALSE(done.at(0).at(0).value<std::optional<tUpdateOffer>>());
}

// The window runs the check at start-up when asked to, asks, and opens the page on Yes.
class UpdateWindow : public UpdateServer {
protected:
    std::unique_ptr<TMainWindow> Start(const QString& verify, const QUrl& address) {
        QFile def(QString(ZD_BIN_DIR) + "/zodiarch.default.ini");
        EXPECT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray ini = def.readAll();
        // The replacements are plain text: "Verify=0" becomes the given value, and the URL is
        // inserted after "Address=".
        ini.replace("Verify=0", "Verify=" + verify.toUtf8());
        ini.replace("Address=", "Address=" + address.toString().toUtf8());
        const QString path = settingsDir.filePath("zodiarch.ini");
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        tStartOptions o = TestStartOptions(&msg);
        o.SettingsFile = path;
        // The window's check gets the same test-only TLS configuration as Check uses.
        o.UpdateSsl = tls;
        auto w = std::make_unique<TMainWindow>(o);
        w->show();
        return w;
    }
    // Waits until the window's check has ended.
    static void WaitForCheck(TMainWindow& w) {
        // Polls up to 400 times 50 ms, 20 seconds in all, until the window sets UpdateCheck to
        // null.
        for (int i = 0; i < 400 && w.UpdateCheck; ++i) QTest::qWait(50);
        QApplication::processEvents();
        EXPECT_EQ(w.UpdateCheck, nullptr);
    }
    // Counts the confirmation messages shown, which is how the update question is counted.
    int Questions() const { return msg.Count(tMsgType::Confirmation); }

    QTemporaryDir settingsDir;
    tScriptedMessages msg;
};

TEST_F(UpdateWindow, NewerBuildAsksAndOpensThePageOnYes) {
    msg.Answers.push_back(tMsgAnswer::Yes);
    auto w = Start("1", At("/new.txt"));
    // The check is still running right after construction, so the window was built before the
    // answer came.
    ASSERT_NE(w->UpdateCheck, nullptr);  // start-up did not wait for the answer
    WaitForCheck(*w);
    ASSERT_EQ(Questions(), 1);
    // The question is two translated parts around version and build, with a blank line between
    // them written as two CRLFs.
    EXPECT_EQ(Q(msg.Shown.back().Text),
              Tx("UpdateQuestion1") + " 3.8 Build 100.\r\n\r\n" + Tx("UpdateQuestion2"));
    ASSERT_EQ(msg.Opened.size(), 1u);
    EXPECT_EQ(Q(msg.Opened[0]), At("/download/zodiarch.html").toString());
    QTest::qWait(50);
    EXPECT_FALSE(w->isVisible());  // the program ends after opening the page
}

TEST_F(UpdateWindow, NoOpensNothingAndKeepsRunning) {
    msg.Answers.push_back(tMsgAnswer::No);
    auto w = Start("1", At("/new.txt"));
    WaitForCheck(*w);
    EXPECT_EQ(Questions(), 1);
    EXPECT_TRUE(msg.Opened.empty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(UpdateWindow, SilentCases) {
    struct tCase {
        const char* what;
        QString verify;
        QUrl address;
    };
    for (const tCase& c :
         {tCase{"not asked for", "0", At("/new.txt")}, tCase{"same build", "1", At("/same.txt")},
          tCase{"plain http", "1", At("/new.txt", "http")}, tCase{"no address", "1", QUrl()},
          tCase{"other host", "1", At("/otherhost")}, tCase{"garbage", "1", At("/garbage")}}) {
        // Each case uses its own window and cleared messages. The window is destroyed at the end
        // of each loop pass.
        msg.Clear();
        auto w = Start(c.verify, c.address);
        WaitForCheck(*w);
        EXPECT_EQ(Questions(), 0) << c.what;
        EXPECT_TRUE(msg.Opened.empty()) << c.what;
        EXPECT_EQ(msg.Unanswered, 0) << c.what;
    }
}

}  // namespace
}  // namespace zd

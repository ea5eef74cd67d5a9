/*
 * Fetches a small version file once over https in the background and turns its tagged fields into
 * an update offer. Start builds the request and wires the reply's signals; readyRead chunks
 * collect in body_, and either Fail or Done ends the fetch, each clearing reply_ and setting over_
 * so that Finished is emitted at most once per Start. ReadVersionFile reads the text with
 * TagValue, accepts only a larger build number, and requires the download page to stay on the
 * version file's https host and port.
 */
#include "app/gui/window/updatecheck.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <cstdio>

#include "render/qtstr.h"

namespace zd {
namespace {

bool SameOrigin(const QUrl& a, const QUrl& b) {
    return a.scheme() == "https" && b.scheme() == "https" &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(443) == b.port(443);
}

// Failures go only to stderr; the user sees nothing.
void Log(const QString& why) { std::fprintf(stderr, "update check: %s\n", why.toLocal8Bit().constData()); }

}  // namespace

// Example: "<build>12</build>" with tag "build" gives a = 7 and b = 9, so the result is "12". The
// closing tag is searched for only after the first opening tag.
std::optional<QString> TagValue(const QString& text, const QString& tag) {
    const QString open = "<" + tag + ">", close = "</" + tag + ">";
    int a = text.indexOf(open);
    if (a < 0) return std::nullopt;
    a += open.size();
    int b = text.indexOf(close, a);
    if (b < 0) return std::nullopt;
    return text.mid(a, b - a);
}

std::optional<tUpdateOffer> ReadVersionFile(const QString& text, const QUrl& source, const QString& lanSuffix,
                                            int ownBuild, QString* why) {
    auto fail = [&](const QString& reason) -> std::optional<tUpdateOffer> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (text.isEmpty()) return fail("empty answer");
    auto version = TagValue(text, "version"), build = TagValue(text, "build"), site = TagValue(text, "site"),
         doc = TagValue(text, "doc");
    if (!version || !build || !site || !doc) return fail("a tag is missing");
    bool ok = false;
    // Surrounding whitespace is dropped, so " 12\n" reads as 12, while "12a" fails.
    const int remote = build->trimmed().toInt(&ok, 10);
    if (!ok) return fail("the build is not a number");
    // An equal build counts as not newer.
    if (remote <= ownBuild) return fail("no newer build");
    const QString ext = lanSuffix == "_de" ? QString("_de.html") : QString(".html");
    QUrl page(*site + *doc + ext, QUrl::StrictMode);
    if (!page.isValid() || !SameOrigin(page, source))
        return fail("the page is not https on the version file's host");
    return tUpdateOffer{*version, *build, page};
}

QString UpdateQuestion(const tUpdateOffer& offer) {
    return Tx("UpdateQuestion1") + " " + offer.Version + " Build " + offer.Build + ".\r\n\r\n" +
           Tx("UpdateQuestion2");
}

// net_ has this object as its parent, so it is deleted with it.
TUpdateCheck::TUpdateCheck(QObject* parent) : QObject(parent) { net_ = new QNetworkAccessManager(this); }

TUpdateCheck::~TUpdateCheck() {
    if (reply_) {
        // Disconnecting first keeps the finished signal raised by abort away from Done during
        // destruction, so Finished is not emitted.
        reply_->disconnect(this);
        reply_->abort();
    }
}

bool TUpdateCheck::Start(const QUrl& versionFile, const QString& lanSuffix) {
    // A second Start while a fetch runs is refused as well, with the same log line.
    if (reply_ || !versionFile.isValid() || versionFile.scheme() != "https" || versionFile.host().isEmpty()) {
        Log("not an https address: " + versionFile.toString());
        return false;
    }
    source_ = versionFile;
    lanSuffix_ = lanSuffix;
    body_.clear();
    over_ = false;
    QNetworkRequest rq(versionFile);
    // With this policy each redirect waits for redirectAllowed, which the redirected handler below
    // emits only for the same origin.
    rq.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    rq.setMaximumRedirectsAllowed(3);
    rq.setTransferTimeout(TimeoutMs);
    if (Ssl) rq.setSslConfiguration(*Ssl);
    reply_ = net_->get(rq);
    QNetworkReply* r = reply_;
    connect(r, &QNetworkReply::redirected, this, [this, r](const QUrl& to) {
        // Resolving against source_ lets a relative redirect target stay on the original host.
        const QUrl target = source_.resolved(to);
        if (SameOrigin(target, source_)) {
            emit r->redirectAllowed();
        } else {
            Fail("redirect to another host or scheme refused: " + target.toString());
        }
    });
    // A declared Content-Length over the limit ends the fetch before any body arrives.
    connect(r, &QNetworkReply::metaDataChanged, this, [this, r] {
        bool ok = false;
        const qint64 n = r->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        if (ok && n > MaxBytes) Fail("answer too long");
    });
    connect(r, &QNetworkReply::readyRead, this, [this, r] {
        // Reads at most one byte past the limit, which is enough to detect an oversize answer:
        // with MaxBytes 65536 and 65000 bytes held, it asks for 537.
        body_ += r->read(MaxBytes + 1 - body_.size());
        if (body_.size() > MaxBytes) Fail("answer too long");
    });
    connect(r, &QNetworkReply::finished, this, &TUpdateCheck::Done);
    return true;
}

void TUpdateCheck::Fail(const QString& why) {
    if (!reply_ || over_) return;
    over_ = true;
    Log(why);
    // reply_ is cleared and the reply disconnected before abort, so the finished signal that abort
    // raises cannot re-enter Done; deleteLater is used because this can run inside one of the
    // reply's own signal handlers.
    QNetworkReply* r = reply_;
    reply_ = nullptr;
    r->disconnect(this);
    r->abort();
    r->deleteLater();
    emit Finished(std::nullopt);
}

void TUpdateCheck::Done() {
    if (!reply_ || over_) return;
    QNetworkReply* r = reply_;
    // Transfer errors, including a timeout or a refused redirect, end through Fail.
    if (r->error() != QNetworkReply::NoError) {
        Fail(r->errorString());
        return;
    }
    // Bytes still buffered when the transfer finishes are read here under the same limit.
    body_ += r->read(MaxBytes + 1 - body_.size());
    if (body_.size() > MaxBytes) {
        Fail("answer too long");
        return;
    }
    over_ = true;
    reply_ = nullptr;
    r->disconnect(this);
    r->deleteLater();
    QString why;
    // A parse failure is logged, and Finished still carries nullopt.
    auto offer = ReadVersionFile(QString::fromUtf8(body_), source_, lanSuffix_, kOwnBuild, &why);
    if (!offer) Log(why);
    emit Finished(offer);
}

}  // namespace zd

// The check for a newer program build: one GET of a small version file over https, in the
// background, silent on every failure; a newer build leads to one question and, on Yes, to the
// download page in the system's browser.
#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

#include "core/version.h"

class QNetworkAccessManager;

namespace zd {

// The program's own build number; a remote build above it is newer.
constexpr int kOwnBuild = kProgramBuild;

// A newer build found in a version file.
struct tUpdateOffer {
    QString Version, Build;  // texts as found between the tags
    QUrl Page;               // the download page of the language
};

// The text strictly between the first opening tag and the first closing tag after it;
// nullopt when either is missing.
std::optional<QString> TagValue(const QString& text, const QString& tag);

// Reads a version file fetched from source. nullopt (with the reason in *why) when a tag is
// missing, the build is not a whole number or not newer than ownBuild, or the page is not an
// https address on the version file's own host and port. lanSuffix "_de" gives the German page.
std::optional<tUpdateOffer> ReadVersionFile(const QString& text, const QUrl& source, const QString& lanSuffix,
                                            int ownBuild = kOwnBuild, QString* why = nullptr);

// The question shown for an offer (texts of the language in use).
QString UpdateQuestion(const tUpdateOffer& offer);

// One background fetch of the version file. Only https is fetched; redirects are followed only
// to https on the same host and port; the answer is cut off after MaxBytes and the request
// after TimeoutMs. Finished is emitted once, with the offer when there is a newer build.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 5000;

    explicit TUpdateCheck(QObject* parent = nullptr);
    ~TUpdateCheck() override;

    qint64 MaxBytes = kMaxBytes;
    int TimeoutMs = kTimeoutMs;
    // The TLS settings of the request; unset: the system's.
    std::optional<QSslConfiguration> Ssl;

    // Starts the fetch; false (and Finished is not emitted) when the address is not https.
    bool Start(const QUrl& versionFile, const QString& lanSuffix);
    bool Running() const { return reply_ != nullptr; }

signals:
    void Finished(std::optional<zd::tUpdateOffer> offer);

private:
    void Fail(const QString& why);
    void Done();

    QNetworkAccessManager* net_ = nullptr;
    QPointer<QNetworkReply> reply_;
    QUrl source_;
    QString lanSuffix_;
    QByteArray body_;
    bool over_ = false;
};

}  // namespace zd

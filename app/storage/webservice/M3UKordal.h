#pragma once

#include "app/storage/webservice/M3UToken.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

namespace M3U {

// A web-service call that was sent and not accepted, or could not be made. Callers log it; it is
// never shown, because no user started these calls.
class KordalError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The client of the maker's web service, which keeps the list of playlists a token subscribed
// to. Its base URL and the key of its request token are settings: while either is missing the
// service counts as off and nothing is sent.
class Kordal {
public:
    // The setting that holds the base URL; empty by default.
    static inline const QString domainURLKey = QStringLiteral("com.qazu.iptv.KordalDomainURL");
    static QUrl configuredDomainURL();

    explicit Kordal(QUrl domainURL = configuredDomainURL());

    const QUrl& domainURL() const { return domainURL_; }
    // Whether a request would be sent: a base URL and a request token.
    bool isConfigured() const;

    // Announces the token, made first when this device has none (even while the service is off:
    // the per-device token is this device's identity). Throws KeychainError, KordalError.
    QCoro::Task<void> registerToken(Token& token) const;
    // Records a playlist under the token; nothing is sent while the token does not exist yet.
    QCoro::Task<void> subscribe(QUrl url, QString title, Token& token) const;
    QCoro::Task<void> unsubscribe(QUrl url, Token& token) const;

    using QueryItems = QList<QPair<QString, QString>>;
    using Body = QList<QPair<QString, QString>>;
    // The common request: "k" = the request token as the only query item (extra items replace
    // one of the same name), a JSON body makes it a POST. Returns the reply's bytes; throws
    // KordalError when the URL cannot be used or the answer is not 2xx.
    QCoro::Task<QByteArray> request(QUrl url, QueryItems queryItems = {}, std::optional<Body> body = std::nullopt) const;

private:
    QUrl operationURL(const QString& token, const QString& operation) const;

    QUrl domainURL_;
};

} // namespace M3U

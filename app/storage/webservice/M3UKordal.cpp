/*
 * Tells the web service about this device's token and its playlists. The three operations first
 * settle the token and the configuration, then build an address and hand it to request(), which
 * has makeRequest() add the query and body, sends the result and turns an unsuccessful status into
 * a KordalError. Without configuration, or for subscribe and unsubscribe without a stored token,
 * they return quietly with nothing sent.
 */
#include "app/storage/webservice/M3UKordal.h"

#include "platform/crypto/Crypto.h"
#include "platform/net/HttpClient.h"
#include "platform/net/QueryEncoder.h"
#include "platform/settings/AppDefaults.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

namespace M3U {

using platform::net::HttpClient;
using platform::net::HttpRequest;
using platform::net::QueryEncoder;

namespace {
constexpr std::chrono::seconds requestTimeout{60};

const QString registerOperation = QStringLiteral("register");
const QString subscribeOperation = QStringLiteral("subscribe");
const QString unsubscribeOperation = QStringLiteral("unsubscribe");
const QString titleField = QStringLiteral("title");
const QString urlField = QStringLiteral("url");
}

// A missing setting gives an empty URL, which isConfigured() then turns down.
QUrl Kordal::configuredDomainURL()
{
    return QUrl(platform::settings::AppDefaults<QString>::valueForKey(domainURLKey, {}));
}

Kordal::Kordal(QUrl domainURL)
    : domainURL_(std::move(domainURL))
{
}

bool Kordal::isConfigured() const
{
    return domainURL_.isValid() && !domainURL_.isEmpty() && !platform::crypto::Crypto::token().isEmpty();
}

// With token T and operation "register", the path added to the domain is m3u/T/register. The
// address therefore carries the device token, and error texts show it through redactedUrl().
QUrl Kordal::operationURL(const QString& token, const QString& operation) const
{
    QUrl url = QueryEncoder::appendingPathSegment(domainURL_, QStringLiteral("m3u"));
    url = QueryEncoder::appendingPathSegment(url, token);
    return QueryEncoder::appendingPathSegment(url, operation);
}

QCoro::Task<void> Kordal::registerToken(Token& token) const
{
    // Comes before the configuration check, so the device gets its token even when there is no
    // service to register it with.
    const QString value = token.getOrCreate();
    if (!isConfigured())
        co_return;
    auto registering = request(operationURL(value, registerOperation));
    co_await registering;
}

QCoro::Task<void> Kordal::subscribe(QUrl url, QString title, Token& token) const
{
    const std::optional<QString> value = token.storedValue();
    if (!value || !isConfigured())
        co_return;
    Body body;
    body.append({titleField, title});
    body.append({urlField, url.toString(QUrl::FullyEncoded)});
    auto subscribing = request(operationURL(*value, subscribeOperation), QueryItems(), std::move(body));
    co_await subscribing;
}

QCoro::Task<void> Kordal::unsubscribe(QUrl url, Token& token) const
{
    const std::optional<QString> value = token.storedValue();
    if (!value || !isConfigured())
        co_return;
    Body body;
    body.append({urlField, url.toString(QUrl::FullyEncoded)});
    auto unsubscribing = request(operationURL(*value, unsubscribeOperation), QueryItems(), std::move(body));
    co_await unsubscribing;
}

namespace {
// The request as the service expects it.
HttpRequest makeRequest(QUrl url, const Kordal::QueryItems& queryItems, const std::optional<Kordal::Body>& body)
{
    const QString shown = platform::net::redactedUrl(url);
    if (!url.isValid() || url.isRelative())
        throw KordalError("The web-service address " + shown.toStdString() + " cannot be used");
    const QString token = platform::crypto::Crypto::token();
    if (token.isEmpty())
        throw KordalError("The web-service request token is not configured");

    // "k" is the only item unless a caller adds some; the token is already percent-encoded.
    QString kValue = token;
    QStringList others;
    // An item named "k" replaces the token and is encoded here, while the token goes in as it is,
    // since encoding it again would turn "%" into "%25". With token T, items a=1 and b=2 give
    // k=T&a=1&b=2.
    for (const auto& [name, value] : queryItems) {
        if (name == QLatin1String("k"))
            kValue = QueryEncoder::encode(value);
        else
            others << QueryEncoder::encode(name) + QLatin1Char('=') + QueryEncoder::encode(value);
    }
    others.prepend(QStringLiteral("k=") + kValue);
    url.setQuery(others.join(QLatin1Char('&')), QUrl::StrictMode);

    HttpRequest request{.url = url};
    request.timeout = requestTimeout;
    // A body, even one without fields, makes the request a JSON POST; when a name is repeated, its
    // last value wins.
    if (body) {
        QJsonObject object;
        for (const auto& [name, value] : *body)
            object.insert(name, value);
        request.method = "POST";
        request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=UTF-8")});
        request.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    }
    return request;
}
} // namespace

QCoro::Task<QByteArray> Kordal::request(QUrl url, QueryItems queryItems, std::optional<Body> body) const
{
    // Kept as a local so that it lives in the coroutine's frame across the wait, for the sending
    // and for the error text below.
    const HttpRequest request = makeRequest(std::move(url), queryItems, body);
    const HttpClient client;
    auto sending = client.send(request);
    const auto response = co_await sending;
    if (!response.isSuccess())
        throw KordalError("The web service answered " + std::to_string(response.status) + " to "
                          + platform::net::redactedUrl(request.url).toStdString());
    co_return response.body;
}

} // namespace M3U

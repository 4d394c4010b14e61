/*
 * Makes an account from a playlist, a subscription record or stored JSON, and turns it back into a
 * playlist address or JSON. The playlist and subscription routes both end in `make`, which settles
 * the title; decoding JSON bypasses it and takes the title as stored, even when empty.
 * `playlistURL` and `fromPlaylist` are counterparts: one appends the user name and password as
 * query items, the other reads them and strips the query again.
 */
#include "app/xtream/XTCCredential.h"

#include "app/model/M3UPlaylist.h"
#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCKeys.h"
#include "platform/net/QueryEncoder.h"

using platform::net::QueryEncoder;

namespace XTC {

namespace JsonKey {
constexpr QStringView serverURL{u"serverURL"};
constexpr QStringView username{u"username"};
constexpr QStringView password{u"password"};
constexpr QStringView title{u"title"};
constexpr QStringView channels{u"channels"};
} // namespace JsonKey

Credential Credential::make(const std::optional<QString>& title, QUrl serverURL, QString username, QString password,
                            qint64 channels)
{
    Credential credential;
    // The title must be settled before `serverURL` is moved from below. Without a title, a server
    // on "localhost" at port 8080 is called "localhost", as the port is not part of the host; an
    // address with no host, such as a file path, falls back to its full text.
    if (title && !title->isEmpty())
        credential.title = *title;
    else if (!serverURL.host().isEmpty())
        credential.title = serverURL.host();
    else
        credential.title = serverURL.toString(QUrl::FullyEncoded);
    credential.serverURL = std::move(serverURL);
    credential.username = std::move(username);
    credential.password = std::move(password);
    credential.channels = channels;
    return credential;
}

std::optional<Credential> Credential::fromPlaylist(const M3U::Playlist& playlist)
{
    const auto values = playlist.xtcCredentials();
    if (!values || !playlist.url.isValid())
        return std::nullopt;
    // Removing the whole query also drops items other than the account's, so they do not come back
    // when the playlist address is rebuilt.
    const QUrl server = playlist.url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!server.isValid() || server.isEmpty())
        return std::nullopt;
    return make(playlist.title, server, values->first, values->second, 0);
}

std::optional<Credential> Credential::fromSubscription(const std::optional<QString>& title,
                                                       const std::optional<QUrl>& serverURL,
                                                       const std::optional<QString>& username,
                                                       const std::optional<QString>& password)
{
    // Only presence is checked: an empty title passes and is replaced in `make`, and an empty user
    // name or password is kept as it is.
    if (!title || !serverURL || !username || !password)
        return std::nullopt;
    return make(*title, *serverURL, *username, *password, 0);
}

QUrl Credential::playlistURL() const
{
    // The order is fixed because this text identifies the stored playlist; swapping the two items
    // would give a different text for the same account.
    const QUrl withUser = QueryEncoder::appendingQueryItem(serverURL, Wire::username, username);
    return QueryEncoder::appendingQueryItem(withUser, Wire::password, password);
}

QJsonObject Credential::toJson() const
{
    // The address is written fully percent-encoded, a form that the strict parse in `decode` can
    // read back.
    return QJsonObject{
        {JsonKey::serverURL.toString(), serverURL.toString(QUrl::FullyEncoded)},
        {JsonKey::username.toString(), username},
        {JsonKey::password.toString(), password},
        {JsonKey::title.toString(), title},
        {JsonKey::channels.toString(), channels},
    };
}

Credential Credential::decode(const platform::json::Value& value)
{
    // Forces exact key matching whatever rule the surrounding document is read with, since the
    // keys are written in just this form.
    const platform::json::Object object(value.withKeyDecoding(platform::json::KeyDecoding::UseKeys));
    const platform::json::Value urlValue = object.required(JsonKey::serverURL);
    // Strict mode rejects a malformed address where the default mode would try to repair it. QUrl
    // also counts an empty text as invalid, so that fails too.
    const QUrl url(urlValue.toString(), QUrl::StrictMode);
    if (!url.isValid())
        urlValue.fail(platform::json::DecodingError::Kind::DataCorrupted, QStringLiteral("not a valid URL"));
    Credential credential;
    credential.serverURL = url;
    credential.username = object.decode<QString>(JsonKey::username);
    credential.password = object.decode<QString>(JsonKey::password);
    credential.title = object.decode<QString>(JsonKey::title);
    credential.channels = object.decode<qint64>(JsonKey::channels);
    return credential;
}

size_t qHash(const Credential& credential, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(credential.serverURL, credential.username, credential.password, credential.title, credential.channels)
        .result();
}

} // namespace XTC

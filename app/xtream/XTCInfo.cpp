/*
 * Reads the account status reply into plain records, turns its counts of seconds into dates and
 * writes the account back to JSON. Info::decode hands the two nested objects to UserInfo::decode
 * and ServerInfo::decode, and each of the three switches to exact keys itself. Reading and writing
 * share the InfoKey names, so toJson produces the keys that decode looks up. Dates stay text until
 * expirationDate or creationDate is called.
 */
#include "app/xtream/XTCInfo.h"

#include "platform/json/Decoding.h"
#include "platform/json/NumberText.h"

#include <QJsonArray>

#include <cmath>

using platform::json::KeyDecoding;

namespace XTC {

namespace {

std::optional<QDateTime> dateFromSecondsText(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const auto seconds = platform::json::NumberText::readFiniteDouble(*text);
    if (!seconds)
        return std::nullopt;
    // "1700000000.5" becomes 1700000000500. Rounding keeps a product that lands just below a whole
    // millisecond from losing one in the cast.
    const double milliseconds = std::round(*seconds * 1000.0);
    // QDateTime holds about ±292 million years; beyond that there is no date to give.
    constexpr double limit = 9.2e18;
    // Must come before the cast, since converting a double outside the qint64 range is undefined
    // behaviour. "1e16" gives 1e19 here and so no date; a product that overflows to infinity is
    // caught too.
    if (milliseconds >= limit || milliseconds <= -limit)
        return std::nullopt;
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(qint64(milliseconds), Qt::UTC);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

platform::json::Object exactKeys(const platform::json::Value& value)
{
    // Replaces whatever key decoding the value arrived with: the InfoKey names are snake-case and
    // would not match converted keys.
    return platform::json::Object(value.withKeyDecoding(KeyDecoding::UseKeys));
}

} // namespace

std::optional<QDateTime> UserInfo::expirationDate() const
{
    return dateFromSecondsText(expDate);
}

std::optional<QDateTime> UserInfo::creationDate() const
{
    return dateFromSecondsText(createdAt);
}

UserInfo UserInfo::decode(const platform::json::Value& value)
{
    const auto o = exactKeys(value);
    UserInfo u;
    u.username = o.decodeIfPresent<QString>(InfoKey::username);
    u.password = o.decodeIfPresent<QString>(InfoKey::password);
    u.message = o.decodeIfPresent<QString>(InfoKey::message);
    // An account with auth 0 still decodes normally, so callers must look at auth themselves;
    // decodeReply reports a refusal only when decoding fails.
    u.auth = o.wholeNumber(InfoKey::auth);
    u.status = o.decodeIfPresent<QString>(InfoKey::status);
    u.expDate = o.numberTextIfPresent(InfoKey::expDate);
    u.isTrial = o.numberTextIfPresent(InfoKey::isTrial);
    u.activeCons = o.numberTextIfPresent(InfoKey::activeCons);
    u.createdAt = o.numberTextIfPresent(InfoKey::createdAt);
    u.maxConnections = o.numberTextIfPresent(InfoKey::maxConnections);
    if (auto formats = o.decodeIfPresent<QList<QString>>(InfoKey::allowedOutputFormats))
        u.allowedOutputFormats = QStringList(std::move(*formats));
    return u;
}

QJsonObject UserInfo::toJson() const
{
    QJsonObject object;
    auto put = [&](QStringView key, const std::optional<QString>& text) {
        if (text)
            object.insert(key.toString(), *text);
    };
    put(InfoKey::username, username);
    put(InfoKey::password, password);
    put(InfoKey::message, message);
    // Written even when 0, because decode requires it.
    object.insert(InfoKey::auth.toString(), auth);
    put(InfoKey::status, status);
    put(InfoKey::expDate, expDate);
    put(InfoKey::isTrial, isTrial);
    put(InfoKey::activeCons, activeCons);
    put(InfoKey::createdAt, createdAt);
    put(InfoKey::maxConnections, maxConnections);
    if (allowedOutputFormats)
        object.insert(InfoKey::allowedOutputFormats.toString(), QJsonArray::fromStringList(*allowedOutputFormats));
    return object;
}

ServerInfo ServerInfo::decode(const platform::json::Value& value)
{
    const auto o = exactKeys(value);
    ServerInfo s;
    s.url = o.decode<QString>(InfoKey::url);
    s.port = o.numberText(InfoKey::port);
    s.httpsPort = o.numberText(InfoKey::httpsPort);
    s.serverProtocol = o.decode<QString>(InfoKey::serverProtocol);
    s.rtmpPort = o.numberText(InfoKey::rtmpPort);
    s.timezone = o.decode<QString>(InfoKey::timezone);
    s.timestampNow = o.wholeNumber(InfoKey::timestampNow);
    s.timeNow = o.decode<QString>(InfoKey::timeNow);
    return s;
}

Info Info::decode(const platform::json::Value& value)
{
    const auto o = exactKeys(value);
    Info info;
    // Required, unlike the server part: a reply without "user_info" fails to decode.
    info.userInfo = o.decode<UserInfo>(InfoKey::userInfo);
    info.serverInfo = o.decodeIfPresent<ServerInfo>(InfoKey::serverInfo);
    return info;
}

} // namespace XTC

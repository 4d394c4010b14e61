/*
 * Works out the address a source's playlist is stored under and the identity stamped on new
 * records. Both give nothing rather than a partial result: an account record that yields no
 * credential or portal has no address, and a device without a readable token has no identity.
 */
#include "app/storage/subscriptions/Subscription.h"

#include "app/stb/STBPortal.h"
#include "app/storage/webservice/M3UToken.h"
#include "app/xtream/XTCCredential.h"

#include <QSysInfo>
#include <QtDebug>

std::optional<QUrl> Subscription::playlistURL() const
{
    switch (kind) {
    case Kind::m3u:
        return url;
    // The account records build the address, so a record and its stored playlist always agree.
    case Kind::xtc:
        if (const auto credential = XTC::Credential::fromSubscription(title, serverURL, username, password))
            return credential->playlistURL();
        return std::nullopt;
    case Kind::stb:
        if (const auto portal = STB::Portal::fromSubscription(addressURL, mac, title))
            return portal->playlistURL();
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<CKDevice> CKDevice::current()
{
    std::optional<QString> token;
    try {
        token = M3U::Token::device().storedValue();
    } catch (const std::exception& error) {
        qWarning("The device token cannot be read: %s", error.what());
        return std::nullopt;
    }
    if (!token)
        return std::nullopt;
    // fromString() returns a null UUID for text it cannot parse, and that value must not be taken
    // for a device's identity.
    const QUuid uuid = QUuid::fromString(*token);
    if (uuid.isNull())
        return std::nullopt;
    return CKDevice{QSysInfo::machineHostName(), QSysInfo::prettyProductName(), uuid};
}

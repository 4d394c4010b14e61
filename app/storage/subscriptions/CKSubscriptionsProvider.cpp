#include "app/storage/subscriptions/CKSubscriptionsProvider.h"

#include "app/model/M3UPlaylist.h"
#include "app/stb/STBPortal.h"
#include "app/storage/webservice/M3UToken.h"
#include "app/xtream/XTCCredential.h"

#include "platform/sql/Row.h"
#include "platform/sql/ValueObservation.h"
#include "platform/time/Clock.h"

#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QtDebug>

using platform::sql::Database;
using platform::sql::Row;
using platform::sql::Value;

namespace {
QString urlText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }
QString uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

QString selectSubscriptions(const QString& where)
{
    return QStringLiteral(R"(SELECT %1 FROM "subscription" LEFT JOIN "attachment" ON "attachment"."subscription" = "subscription"."id" %2 ORDER BY "dateAdded", "subscription"."id")")
        .arg(Persistence::subscriptionColumns, where);
}
} // namespace

CKSubscriptionsProvider& CKSubscriptionsProvider::shared()
{
    static auto* provider = new CKSubscriptionsProvider(Persistence::shared());
    return *provider;
}

CKSubscriptionsProvider::CKSubscriptionsProvider(Persistence& persistence, QObject* parent)
    : QObject(parent), persistence_(persistence)
{
}

void CKSubscriptionsProvider::performFetch()
{
    if (!observation_.isActive()) {
        QPointer<CKSubscriptionsProvider> self(this);
        const QString sql = selectSubscriptions({});
        observation_ = platform::sql::ValueObservation<QList<Subscription>>([sql](Database& db) {
            const auto rows = db.fetchAll<Subscription>(sql, {}, &Persistence::decodeSubscription);
            return QList<Subscription>(rows.begin(), rows.end());
        }).start(persistence_.pool(), platform::sql::ObservationScheduling::AsyncMain,
            [](const platform::sql::DatabaseError& error) {
                qWarning("### performFetch(): Failed to performFetch: %s", error.what());
            },
            [self](const QList<Subscription>& list) {
                if (self)
                    self->publish(list);
            });
    }
    QPointer<CKSubscriptionsProvider> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setPerformFetching(true);
    });
}

void CKSubscriptionsProvider::publish(const QList<Subscription>& list)
{
    subscriptions_ = list;
    hasLoaded_ = true;
    emit subscriptionsChanged();
    QPointer<CKSubscriptionsProvider> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setPerformFetching(false);
    });
}

void CKSubscriptionsProvider::setPerformFetching(bool value)
{
    if (isPerformFetching_ == value)
        return;
    isPerformFetching_ = value;
    emit isPerformFetchingChanged();
}

void CKSubscriptionsProvider::save()
{
    ViewContext& context = persistence_.viewContext();
    if (context.hasChanges())
        context.save();
    performFetch();
}

CKSubscriptionsProvider::Match CKSubscriptionsProvider::m3uMatch(const QUrl& url)
{
    return {QStringLiteral(R"("kind" = 'm3u' AND "url" = ?)"), {urlText(url)}};
}

// The password takes no part: the same server and user name are the same source.
CKSubscriptionsProvider::Match CKSubscriptionsProvider::xtcMatch(const XTC::Credential& credential)
{
    return {QStringLiteral(R"("kind" = 'xtc' AND "serverURL" = ? AND "username" = ?)"),
            {urlText(credential.serverURL), credential.username}};
}

CKSubscriptionsProvider::Match CKSubscriptionsProvider::stbMatch(const STB::Portal& portal)
{
    return {QStringLiteral(R"("kind" = 'stb' AND "addressURL" = ? AND "mac" = ?)"),
            {urlText(portal.addressURL), portal.mac}};
}

namespace {
// Shared: any device's shared record. Device-only: any record this device made, shared or not.
QString sideCondition(bool shared)
{
    return shared ? QStringLiteral(R"( AND "shared" = 1)") : QStringLiteral(R"( AND "deviceIdentifier" = ?)");
}
} // namespace

qint64 CKSubscriptionsProvider::count(const Match& match, bool shared, const QUuid& device) const
{
    auto values = match.values;
    if (!shared)
        values.emplace_back(uuidText(device));
    const QString sql = QStringLiteral(R"(SELECT COUNT(*) FROM "subscription" WHERE )") + match.condition + sideCondition(shared);
    return persistence_.pool()->read([&](Database& db) { return db.fetchInt64(sql, values).value_or(0); });
}

QList<Subscription> CKSubscriptionsProvider::fetch(const Match& match, bool shared, const QUuid& device) const
{
    auto values = match.values;
    if (!shared)
        values.emplace_back(uuidText(device));
    const QString sql = selectSubscriptions(QStringLiteral("WHERE ") + match.condition + sideCondition(shared));
    const auto rows = persistence_.pool()->read([&](Database& db) {
        return db.fetchAll<Subscription>(sql, values, &Persistence::decodeSubscription);
    });
    return QList<Subscription>(rows.begin(), rows.end());
}

CKDevice CKSubscriptionsProvider::deviceForAdding() const
{
    if (auto device = CKDevice::current())
        return *device;
    // The per-device token is this device's identity: make it now rather than store nothing
    // while the caller believes the source was added. Throws KeychainError.
    M3U::Token::device().getOrCreate();
    if (auto device = CKDevice::current())
        return *device;
    throw platform::KeychainError("The device identity cannot be stored");
}

Subscription CKSubscriptionsProvider::prepared(Subscription record, const Match& match) const
{
    const CKDevice device = deviceForAdding();
    if (count(match, record.shared, device.uuid) > 0)
        throw CKProviderError();
    record.dateAdded = platform::Clock::current()->now();
    record.deviceName = device.name;
    record.deviceModel = device.model;
    record.deviceIdentifier = device.uuid;
    return record;
}

void CKSubscriptionsProvider::add(Subscription record, const Match& match)
{
    persistence_.viewContext().insert(prepared(std::move(record), match));
    save();
}

Subscription CKSubscriptionsProvider::m3uRecord(const QUrl& url, const std::optional<QByteArray>& data,
                                                const std::optional<QString>& title, std::optional<qint32> color,
                                                bool shared) const
{
    Subscription record;
    record.kind = Subscription::Kind::m3u;
    record.shared = shared;
    record.url = url;
    record.color = color.value_or(0);
    record.title = title;
    if (url.isLocalFile()) {
        if (data) {
            record.attachment = *data;
        } else {
            QFile file(url.toLocalFile());
            if (file.open(QIODevice::ReadOnly))
                record.attachment = file.readAll();
        }
    }
    return record;
}

void CKSubscriptionsProvider::addM3U(const QUrl& url, const std::optional<QByteArray>& data,
                                     const std::optional<QString>& title, std::optional<qint32> color, bool shared)
{
    add(m3uRecord(url, data, title, color, shared), m3uMatch(url));
}

QCoro::Task<> CKSubscriptionsProvider::addM3UInBackground(QUrl url, std::optional<QByteArray> data,
                                                          std::optional<QString> title, std::optional<qint32> color,
                                                          bool shared)
{
    ViewContext& context = persistence_.viewContext();
    context.insert(prepared(m3uRecord(url, data, title, color, shared), m3uMatch(url)));
    QCoro::Task<> writing = context.saveInBackground();
    co_await writing;
    performFetch();
}

void CKSubscriptionsProvider::addXTC(const XTC::Credential& credential, std::optional<qint32> color, bool shared)
{
    Subscription record;
    record.kind = Subscription::Kind::xtc;
    record.shared = shared;
    record.serverURL = credential.serverURL;
    record.username = credential.username;
    record.password = credential.password;
    record.color = color.value_or(0);
    record.title = credential.title;
    add(std::move(record), xtcMatch(credential));
}

void CKSubscriptionsProvider::addSTB(const STB::Portal& portal, std::optional<qint32> color, bool shared)
{
    Subscription record;
    record.kind = Subscription::Kind::stb;
    record.shared = shared;
    record.addressURL = portal.addressURL;
    record.mac = portal.mac;
    record.color = color.value_or(0);
    record.title = portal.title;
    add(std::move(record), stbMatch(portal));
}

void CKSubscriptionsProvider::removeMatching(const Match& match, bool shared, const QUuid& device)
{
    ViewContext& context = persistence_.viewContext();
    for (const Subscription& record : fetch(match, shared, device))
        context.remove(record);
    if (context.hasChanges()) {
        context.save();
        performFetch();
    }
}

void CKSubscriptionsProvider::deleteM3U(const QUrl& url, bool shared, const QUuid& deviceIdentifier)
{
    removeMatching(m3uMatch(url), shared, deviceIdentifier);
}

void CKSubscriptionsProvider::deleteXTC(const XTC::Credential& credential, bool shared, const QUuid& deviceIdentifier)
{
    removeMatching(xtcMatch(credential), shared, deviceIdentifier);
}

void CKSubscriptionsProvider::deleteSTB(const STB::Portal& portal, bool shared, const QUuid& deviceIdentifier)
{
    removeMatching(stbMatch(portal), shared, deviceIdentifier);
}

bool CKSubscriptionsProvider::matches(const Subscription& subscription, const M3U::Playlist& playlist)
{
    const auto address = subscription.playlistURL();
    return address && urlText(*address) == playlist.url.toString(QUrl::FullyEncoded) && subscription.shared == playlist.isShared;
}

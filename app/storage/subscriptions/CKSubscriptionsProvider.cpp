/*
 * Keeps the current list of subscription records and adds, removes and matches records.
 * performFetch starts one observation of the database, whose results arrive in publish; that
 * replaces the list and emits the signal, so a change made here comes back through the database
 * rather than by editing the list. Adding and removing share Match conditions that say which
 * records are the same source, and matching() joins them with the shared or device side. Changes
 * are collected in the view context and then saved, at once or in the background. Coroutines check
 * through a QPointer that the provider still exists after a wait.
 */
#include "app/storage/subscriptions/CKSubscriptionsProvider.h"

#include "app/model/M3UPlaylist.h"
#include "app/stb/STBPortal.h"
#include "app/storage/webservice/M3UToken.h"
#include "app/xtream/XTCCredential.h"

#include "platform/concurrency/RunOffThread.h"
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
// One spelling of an address for both the queries and matches(): a path typed with a space and one
// typed with %20 compare equal.
QString urlText(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }
// QUuid writes lower case; the text is raised to one fixed case because SQLite's = compares text
// case-sensitively by default.
QString uuidText(const QUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toUpper(); }

// The LEFT JOIN keeps records without an attachment, and the id settles the order of records added
// at the same moment.
QString selectSubscriptions()
{
    return QStringLiteral(R"(SELECT %1 FROM "subscription" LEFT JOIN "attachment" ON "attachment"."subscription" = "subscription"."id" ORDER BY "dateAdded", "subscription"."id")")
        .arg(Persistence::subscriptionColumns);
}

QString countSelect() { return QStringLiteral(R"(SELECT COUNT(*) FROM "subscription")"); }

// The bytes of a local playlist file; nothing when it cannot be read.
std::optional<QByteArray> readLocalFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}
} // namespace

CKSubscriptionsProvider& CKSubscriptionsProvider::shared()
{
    // Created on first use and not deleted, so no destructor runs for it at program exit.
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
        const QString sql = selectSubscriptions();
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
    // Deferred to the event loop, so the signal is not emitted while the caller is still inside
    // performFetch.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->setPerformFetching(true);
    });
}

void CKSubscriptionsProvider::publish(const QList<Subscription>& list)
{
    // List and flag are set before the signal, so a slot that reads them sees the new state.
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

// A match pairs a condition with the values for its placeholders, in the same order; the address
// is bound, not written into the SQL.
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

CKSubscriptionsProvider::Query CKSubscriptionsProvider::matching(const Match& match, bool shared, const QUuid& device,
                                                                  const QString& select)
{
    // The device's placeholder comes last, so its value must be appended last. An m3u match on the
    // device side ends in "url" = ? AND "deviceIdentifier" = ?, with the address and then the uuid
    // as values.
    Query query{select + QStringLiteral(" WHERE ") + match.condition + sideCondition(shared), match.values};
    if (!shared)
        query.values.emplace_back(uuidText(device));
    return query;
}

qint64 CKSubscriptionsProvider::count(const Match& match, bool shared, const QUuid& device) const
{
    const Query query = matching(match, shared, device, countSelect());
    return persistence_.pool()->read([&](Database& db) { return db.fetchInt64(query.sql, query.values).value_or(0); });
}

QCoro::Task<qint64> CKSubscriptionsProvider::countInBackground(const Match& match, bool shared, const QUuid& device) const
{
    // The query is built here, before the task is returned, so the lambda holds its own copy and
    // no reference to the arguments.
    return persistence_.pool()->asyncRead([query = matching(match, shared, device, countSelect())](Database& db) {
        return db.fetchInt64(query.sql, query.values).value_or(0);
    });
}

QCoro::Task<std::vector<qint64>> CKSubscriptionsProvider::fetchIdentities(const Match& match, bool shared, const QUuid& device) const
{
    return persistence_.pool()->asyncRead(
        [query = matching(match, shared, device, QStringLiteral(R"(SELECT "id" FROM "subscription")"))](Database& db) {
            return db.fetchAll<qint64>(query.sql, query.values, [](const Row& row) { return row.int64(u"id"); });
        });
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

// Overwrites the date and the device fields, so callers fill in the source alone.
Subscription CKSubscriptionsProvider::stamped(Subscription record, const CKDevice& device)
{
    record.dateAdded = platform::Clock::current()->now();
    record.deviceName = device.name;
    record.deviceModel = device.model;
    record.deviceIdentifier = device.uuid;
    return record;
}

void CKSubscriptionsProvider::add(Subscription record, const Match& match, std::optional<QByteArray> attachment)
{
    // The device comes first: its uuid is needed for the duplicate check as well as the stamp, and
    // an identity failure stops the add before anything is inserted.
    const CKDevice device = deviceForAdding();
    // A duplicate is refused before the context is touched, so no rejected record is left waiting
    // to be saved.
    if (count(match, record.shared, device.uuid) > 0)
        throw CKProviderError();
    persistence_.viewContext().insert(stamped(std::move(record), device), std::move(attachment));
    save();
}

Subscription CKSubscriptionsProvider::m3uRecord(const QUrl& url, const std::optional<QString>& title,
                                                std::optional<qint32> color, bool shared)
{
    Subscription record;
    record.kind = Subscription::Kind::m3u;
    record.shared = shared;
    record.url = url;
    record.color = color.value_or(0);
    record.title = title;
    return record;
}

void CKSubscriptionsProvider::addM3U(const QUrl& url, const std::optional<QByteArray>& data,
                                     const std::optional<QString>& title, std::optional<qint32> color, bool shared)
{
    // Only a local file keeps its bytes; a file that cannot be read is added without them.
    std::optional<QByteArray> attachment;
    // Bytes given by the caller win over reading the file; with a remote address they are dropped.
    if (url.isLocalFile())
        attachment = data ? data : readLocalFile(url.toLocalFile());
    add(m3uRecord(url, title, color, shared), m3uMatch(url), std::move(attachment));
}

// Does the work of addM3U without blocking on the count, the file read or the save. Arguments are
// taken by value because they are used after the first suspension, when a caller's references may
// be gone. Exceptions reach the caller through the task.
QCoro::Task<> CKSubscriptionsProvider::addM3UInBackground(QUrl url, std::optional<QByteArray> data,
                                                          std::optional<QString> title, std::optional<qint32> color,
                                                          bool shared)
{
    QPointer<CKSubscriptionsProvider> self(this);
    const CKDevice device = deviceForAdding();
    const Match match = m3uMatch(url);
    QCoro::Task<qint64> counting = countInBackground(match, shared, device.uuid);
    const qint64 existing = co_await counting;
    // The provider may have been destroyed during the wait; its members, persistence_ among them,
    // must not be used before this check.
    if (!self)
        co_return;
    if (existing > 0)
        throw CKProviderError();
    std::optional<QByteArray> attachment;
    if (url.isLocalFile() && data) {
        attachment = std::move(data);
    } else if (url.isLocalFile()) {
        QCoro::Task<std::optional<QByteArray>> reading = platform::concurrency::runOffThread([path = url.toLocalFile()] { return readLocalFile(path); });
        attachment = co_await reading;
        if (!self)
            co_return;
    }
    ViewContext& context = persistence_.viewContext();
    // Inserted after the duplicate check and the file read, so an early return leaves no unsaved
    // record in the context.
    context.insert(stamped(m3uRecord(url, title, color, shared), device), std::move(attachment));
    QCoro::Task<> writing = context.saveInBackground();
    co_await writing;
    if (self)
        self->performFetch();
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
    // The password is stored but not matched: adding the same server and user name again on the
    // same side with another password throws CKProviderError.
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

// Finds the ids first, marks them all for removal and then saves once. When nothing matches,
// neither a save nor a fetch takes place.
QCoro::Task<> CKSubscriptionsProvider::removeMatching(Match match, bool shared, QUuid device)
{
    QPointer<CKSubscriptionsProvider> self(this);
    QCoro::Task<std::vector<qint64>> finding = fetchIdentities(match, shared, device);
    const std::vector<qint64> identities = co_await finding;
    if (!self || identities.empty())
        co_return;
    ViewContext& context = persistence_.viewContext();
    for (const qint64 id : identities)
        context.remove(id);
    // A removed file's bytes are freed by the store's writer: deleting them reads every page.
    QCoro::Task<> writing = context.saveInBackground();
    co_await writing;
    if (self)
        self->performFetch();
}

QCoro::Task<> CKSubscriptionsProvider::deleteM3U(QUrl url, bool shared, QUuid deviceIdentifier)
{
    return removeMatching(m3uMatch(url), shared, deviceIdentifier);
}

QCoro::Task<> CKSubscriptionsProvider::deleteXTC(XTC::Credential credential, bool shared, QUuid deviceIdentifier)
{
    // The credential's password plays no part, so one with an outdated password still finds the
    // record.
    return removeMatching(xtcMatch(credential), shared, deviceIdentifier);
}

QCoro::Task<> CKSubscriptionsProvider::deleteSTB(STB::Portal portal, bool shared, QUuid deviceIdentifier)
{
    return removeMatching(stbMatch(portal), shared, deviceIdentifier);
}

bool CKSubscriptionsProvider::matches(const Subscription& subscription, const M3U::Playlist& playlist)
{
    const auto address = subscription.playlistURL();
    // A record without a playlist address matches nothing. The shared flags must agree too: a
    // shared record and a device-only playlist with the same address are different sources. Unlike
    // the device-side queries, this does not compare the device.
    return address && urlText(*address) == playlist.url.toString(QUrl::FullyEncoded) && subscription.shared == playlist.isShared;
}

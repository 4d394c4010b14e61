/*
 * Opens the SQLite store, creates its tables and translates between rows and the record structs.
 * Changes collect in the view context's lists and reach the database through writeChanges(), which
 * save() and saveInBackground() both run inside one pool write; the two differ in who waits and in
 * what becomes of the lists on failure. Reading goes the other way, through decodeSubscription()
 * and decodeM3U8().
 */
#include "app/storage/subscriptions/Persistence.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/DatabaseOpener.h"
#include "platform/sql/InMemoryDatabase.h"
#include "platform/sql/Migrator.h"
#include "platform/sql/RecordCoding.h"
#include "platform/sql/Row.h"
#include "platform/sql/StoredDate.h"
#include "platform/sql/StoredJson.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/storage/FileManager.h"

#include <QFileInfo>
#include <QJsonObject>

using platform::sql::Column;
using platform::sql::Database;
using platform::sql::Row;
using platform::sql::Value;
namespace RecordCoding = platform::sql::RecordCoding;
namespace StoredDate = platform::sql::StoredDate;
namespace StoredJson = platform::sql::StoredJson;

namespace {

const char* kindText(Subscription::Kind kind)
{
    switch (kind) {
    case Subscription::Kind::xtc: return "xtc";
    case Subscription::Kind::stb: return "stb";
    case Subscription::Kind::m3u: break;
    }
    return "m3u";
}

// Text other than "xtc" or "stb" reads as m3u, so a new kind has to be added here as well as in
// kindText() and the table's CHECK; otherwise its records would come back as M3U.
Subscription::Kind kindFromText(const QString& text)
{
    if (text == QLatin1String("xtc"))
        return Subscription::Kind::xtc;
    if (text == QLatin1String("stb"))
        return Subscription::Kind::stb;
    return Subscription::Kind::m3u;
}

Value urlValue(const std::optional<QUrl>& url)
{
    return url ? Value(url->toString(QUrl::FullyEncoded)) : Value();
}

// Upper case without braces is the stored form. SQLite compares text case-sensitively by default,
// so a query on a UUID column has to bind the same form to find the row.
Value uuidValue(const std::optional<QUuid>& uuid)
{
    return uuid ? Value(uuid->toString(QUuid::WithoutBraces).toUpper()) : Value();
}

QJsonObject jsonObject(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

QMap<QString, QString> stringMap(const QString& text, QStringView column)
{
    const auto entries = StoredJson::parseTextMap(text.toUtf8());
    if (!entries)
        throw platform::sql::DatabaseError::decoding(QStringLiteral("column \"%1\": not a JSON object of texts").arg(column));
    QMap<QString, QString> map;
    for (const auto& [key, value] : *entries)
        map.insert(key, value);
    return map;
}

Value dateValue(const std::optional<QDateTime>& date)
{
    return date ? Value(StoredDate::text(*date)) : Value();
}

// Only NULL gives nullopt. Text that strict parsing rejects gives a present but invalid QUrl, and
// optionalUuid() likewise gives a present null QUuid for text that is no UUID.
std::optional<QUrl> optionalUrl(const Row& row, QStringView column)
{
    const auto text = row.optionalText(column);
    return text ? std::optional<QUrl>(QUrl(*text, QUrl::StrictMode)) : std::nullopt;
}

std::optional<QUuid> optionalUuid(const Row& row, QStringView column)
{
    const auto text = row.optionalText(column);
    return text ? std::optional<QUuid>(QUuid::fromString(*text)) : std::nullopt;
}

void migrate(platform::sql::DatabasePool& pool)
{
    platform::sql::Migrator migrator;
    // CREATE TABLE without IF NOT EXISTS fails on a table that is already there, so a schema
    // change for existing stores belongs in a further migration, not in this one.
    migrator.registerMigration(QStringLiteral("v1"), [](Database& db) {
        db.execute(QStringLiteral(R"(CREATE TABLE "subscription" (
            "id" INTEGER PRIMARY KEY,
            "kind" TEXT NOT NULL CHECK ("kind" IN ('m3u', 'xtc', 'stb')),
            "title" TEXT,
            "color" INTEGER NOT NULL DEFAULT 0,
            "dateAdded" TEXT,
            "shared" INTEGER NOT NULL DEFAULT 0,
            "deviceName" TEXT,
            "deviceModel" TEXT,
            "deviceIdentifier" TEXT,
            "url" TEXT,
            "serverURL" TEXT,
            "username" TEXT,
            "password" TEXT,
            "addressURL" TEXT,
            "mac" TEXT))"));
        db.execute(QStringLiteral(R"(CREATE INDEX "subscription_dateAdded" ON "subscription" ("dateAdded"))"));
        // UNIQUE allows one row of bytes per record. With foreign keys enforced, the cascade
        // removes that row with its record, which is why writeChanges() deletes from
        // "subscription" alone.
        db.execute(QStringLiteral(R"(CREATE TABLE "attachment" (
            "id" INTEGER PRIMARY KEY,
            "data" BLOB,
            "subscription" INTEGER UNIQUE REFERENCES "subscription" ("id") ON DELETE CASCADE))"));
        db.execute(QStringLiteral(R"(CREATE TABLE "m3u8" (
            "id" INTEGER PRIMARY KEY,
            "kind" TEXT NOT NULL CHECK ("kind" IN ('channel', 'favorite')),
            "title" TEXT,
            "urlString" TEXT,
            "order" INTEGER NOT NULL DEFAULT 0,
            "pIndex" INTEGER NOT NULL DEFAULT 0,
            "shared" INTEGER NOT NULL DEFAULT 0,
            "dateAdded" TEXT,
            "deviceIdentifier" TEXT,
            "tvgAttributes" TEXT,
            "channelId" TEXT,
            "playlistURL" TEXT))"));
    });
    migrator.migrate(pool);
}

} // namespace

// Both joined tables have an "id", so that one is qualified; the other plain names occur in
// "subscription" alone. The length is NULL both when a left join finds no attachment row and when
// its "data" is NULL.
const QString Persistence::subscriptionColumns = QStringLiteral(
    R"("subscription"."id", "kind", "title", "color", "dateAdded", "shared", "deviceName", "deviceModel",)"
    R"( "deviceIdentifier", "url", "serverURL", "username", "password", "addressURL", "mac",)"
    R"( length("attachment"."data") AS "attachmentBytes")");

Persistence& Persistence::shared()
{
    static Persistence persistence(platform::storage::AppBundle::coreDataStoreURL());
    return persistence;
}

namespace {
// Runs while the constructor's argument is evaluated, so the folder is asked for before the
// database file is opened in it.
const QString& withFolder(const QString& path)
{
    platform::storage::FileManager::createDirectoryIfNeeded(QFileInfo(path).absolutePath());
    return path;
}
} // namespace

Persistence::Persistence(const QString& path)
    : Persistence(platform::sql::openDatabasePool(withFolder(path), migrate))
{
}

// pool_ is declared before viewContext_ and so is initialised first; with the declarations
// swapped, the view context would copy a pointer not yet constructed.
Persistence::Persistence(std::shared_ptr<platform::sql::DatabasePool> pool)
    : pool_(std::move(pool))
    , viewContext_(pool_)
{
}

std::unique_ptr<Persistence> Persistence::inMemory()
{
    auto pool = platform::sql::DatabasePool::open(platform::sql::InMemoryDatabase::newPath());
    migrate(*pool);
    return std::unique_ptr<Persistence>(new Persistence(std::move(pool)));
}

QCoro::Task<std::optional<QByteArray>> Persistence::attachment(qint64 subscriptionId) const
{
    return pool_->asyncRead([subscriptionId](Database& db) {
        // Rows with NULL data are filtered out, so a record without an attachment row and one
        // whose bytes are NULL give the same result.
        return db.fetchOne<QByteArray>(QStringLiteral(R"(SELECT "data" FROM "attachment" WHERE "subscription" = ? AND "data" IS NOT NULL)"),
                                       {subscriptionId}, [](const Row& row) { return row.blobAt(0); });
    });
}

// The row must come from a query that selects subscriptionColumns, since fields are looked up by
// name, the computed "attachmentBytes" included. A zero-length attachment has length 0, not NULL,
// so hasAttachment is true for it.
Subscription Persistence::decodeSubscription(const Row& row)
{
    Subscription s;
    s.id = row.int64(u"id");
    s.kind = kindFromText(row.text(u"kind"));
    s.title = row.optionalText(u"title");
    s.color = qint32(row.int64(u"color"));
    s.dateAdded = row.optionalDate(u"dateAdded");
    s.shared = row.boolean(u"shared");
    s.deviceName = row.optionalText(u"deviceName");
    s.deviceModel = row.optionalText(u"deviceModel");
    s.deviceIdentifier = optionalUuid(row, u"deviceIdentifier");
    s.url = optionalUrl(row, u"url");
    s.serverURL = optionalUrl(row, u"serverURL");
    s.username = row.optionalText(u"username");
    s.password = row.optionalText(u"password");
    s.addressURL = optionalUrl(row, u"addressURL");
    s.mac = row.optionalText(u"mac");
    // The length alone: SQLite reads it without the bytes.
    s.hasAttachment = !row.isNull(u"attachmentBytes");
    return s;
}

// A kind other than "favorite" reads as channel. NULL "tvgAttributes" leaves the map unset, while
// text that is not an object of texts makes the whole decoding throw through stringMap().
M3U8Record Persistence::decodeM3U8(const Row& row)
{
    M3U8Record r;
    r.id = row.int64(u"id");
    r.kind = row.text(u"kind") == QLatin1String("favorite") ? M3U8Record::Kind::favorite : M3U8Record::Kind::channel;
    r.title = row.optionalText(u"title");
    r.urlString = row.optionalText(u"urlString");
    r.order = qint32(row.int64(u"order"));
    r.pIndex = qint32(row.int64(u"pIndex"));
    r.shared = row.boolean(u"shared");
    r.dateAdded = row.optionalDate(u"dateAdded");
    r.deviceIdentifier = optionalUuid(row, u"deviceIdentifier");
    if (const auto attributes = row.optionalText(u"tvgAttributes"))
        r.tvgAttributes = stringMap(*attributes, u"tvgAttributes");
    r.channelId = optionalUuid(row, u"channelId");
    r.playlistURL = optionalUrl(row, u"playlistURL");
    return r;
}

// A record without an id has no known row to delete, so the call does nothing and leaves a pending
// insert of that record in place.
void ViewContext::remove(const Subscription& subscription)
{
    if (subscription.id)
        remove(*subscription.id);
}

namespace {
// Deletes go before inserts because SQLite can give a freed id to a new row. If the largest stored
// id is 6 and the queued id 7 is already gone, a new record gets id 7; inserting first would let
// the queued delete remove it.
void writeChanges(Database& db, const std::vector<qint64>& deleted, const std::vector<ViewContext::NewSubscription>& inserted,
                  const std::vector<M3U8Record>& insertedM3U8)
{
    for (const qint64 id : deleted)
        db.execute(QStringLiteral(R"(DELETE FROM "subscription" WHERE "id" = ?)"), {id});
    for (const auto& [s, attachment] : inserted) {
        const std::vector<Column> columns{
            {QStringLiteral("kind"), kindText(s.kind)},
            {QStringLiteral("title"), s.title},
            {QStringLiteral("color"), s.color},
            {QStringLiteral("dateAdded"), dateValue(s.dateAdded)},
            {QStringLiteral("shared"), s.shared},
            {QStringLiteral("deviceName"), s.deviceName},
            {QStringLiteral("deviceModel"), s.deviceModel},
            {QStringLiteral("deviceIdentifier"), uuidValue(s.deviceIdentifier)},
            {QStringLiteral("url"), urlValue(s.url)},
            {QStringLiteral("serverURL"), urlValue(s.serverURL)},
            {QStringLiteral("username"), s.username},
            {QStringLiteral("password"), s.password},
            {QStringLiteral("addressURL"), urlValue(s.addressURL)},
            {QStringLiteral("mac"), s.mac},
        };
        // The attachment refers to its record by the id SQLite has just assigned, so the record is
        // written first. The struct's own id is not used: a queued record becomes a new row.
        const qint64 id = RecordCoding::insert(db, QStringLiteral("subscription"), columns, std::nullopt);
        if (attachment)
            RecordCoding::insert(db, QStringLiteral("attachment"),
                                 {{QStringLiteral("data"), *attachment}, {QStringLiteral("subscription"), id}}, std::nullopt);
    }
    for (const M3U8Record& r : insertedM3U8) {
        const std::vector<Column> columns{
            {QStringLiteral("kind"), r.kind == M3U8Record::Kind::favorite ? "favorite" : "channel"},
            {QStringLiteral("title"), r.title},
            {QStringLiteral("urlString"), r.urlString},
            {QStringLiteral("order"), r.order},
            {QStringLiteral("pIndex"), r.pIndex},
            {QStringLiteral("shared"), r.shared},
            {QStringLiteral("dateAdded"), dateValue(r.dateAdded)},
            {QStringLiteral("deviceIdentifier"), uuidValue(r.deviceIdentifier)},
            {QStringLiteral("tvgAttributes"), r.tvgAttributes ? Value(StoredJson::text(jsonObject(*r.tvgAttributes))) : Value()},
            {QStringLiteral("channelId"), uuidValue(r.channelId)},
            {QStringLiteral("playlistURL"), urlValue(r.playlistURL)},
        };
        RecordCoding::insert(db, QStringLiteral("m3u8"), columns, std::nullopt);
    }
}
} // namespace

void ViewContext::save()
{
    if (!hasChanges())
        return;
    // reset() is reached only when the write returns, so a throw leaves the lists as they were for
    // another save() or a reset().
    pool_->write([this](Database& db) { writeChanges(db, deleted_, inserted_, insertedM3U8_); });
    reset();
}

QCoro::Task<> ViewContext::saveInBackground()
{
    if (!hasChanges())
        co_return;
    // Moved into the write alone, so a file's bytes are freed on the writer, not here.
    QCoro::Task<> writing = pool_->asyncWrite(
        [deleted = std::move(deleted_), inserted = std::move(inserted_), insertedM3U8 = std::move(insertedM3U8_)](Database& db) {
            writeChanges(db, deleted, inserted, insertedM3U8);
        });
    // The lists are cleared before the wait, not after it: changes queued while the write is under
    // way belong to the next save, and a later reset() would drop them.
    reset();
    co_await writing;
}

void ViewContext::reset()
{
    inserted_.clear();
    insertedM3U8_.clear();
    deleted_.clear();
}

#include "app/guide/refresh/EPGManager.h"

#include "app/guide/records/EPGError.h"
#include "app/guide/records/GuideLog.h"
#include "app/guide/refresh/GuideSettings.h"
#include "app/guide/refresh/GuideWriter.h"
#include "app/guide/xmltv/XMLTVParser.h"

#include "platform/concurrency/RunOffThread.h"
#include "platform/net/HttpClient.h"
#include "platform/net/RequestDeadline.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/sql/DatabasePool.h"
#include "platform/storage/AppDataStorable.h"
#include "platform/system/UserNotification.h"
#include "platform/time/Clock.h"

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>

using platform::sql::Database;
using platform::sql::DatabasePool;

namespace {

// Hands batches from the parsing thread to the writing thread. Bounded, so memory stays flat
// when the parser runs ahead of the database; room for two transactions' worth, so that the next
// is ready when the writer comes back for it.
class BatchQueue {
public:
    static constexpr size_t capacity = 2 * EPG::GuideBatch::batchesPerTransaction;

    // False when the consumer has given up (a failed store). Frees the batches given back.
    bool push(EPG::GuideBatch batch)
    {
        std::vector<EPG::GuideBatch> written; // freed here, once the lock is released
        std::unique_lock lock(mutex_);
        written.swap(written_);
        spaceFree_.wait(lock, [&] { return queue_.size() < capacity || failed_; });
        if (failed_)
            return false;
        queue_.push_back(std::move(batch));
        available_.notify_one();
        return true;
    }
    // Written batches go back to be freed by the thread that made them: the writer is the busy
    // one, and freeing what another thread allocated costs it the allocator's locks.
    void giveBack(std::vector<EPG::GuideBatch> batches)
    {
        std::lock_guard lock(mutex_);
        std::move(batches.begin(), batches.end(), std::back_inserter(written_));
    }
    void close()
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        available_.notify_all();
    }
    // The next batch and those waiting behind it, up to a transaction's worth (see
    // GuideBatch::batchesPerTransaction); none once the queue is closed and empty.
    std::vector<EPG::GuideBatch> pop()
    {
        std::vector<EPG::GuideBatch> taken;
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !queue_.empty() || closed_; });
        while (!queue_.empty() && taken.size() < EPG::GuideBatch::batchesPerTransaction) {
            taken.push_back(std::move(queue_.front()));
            queue_.pop_front();
        }
        spaceFree_.notify_one();
        return taken;
    }
    void fail()
    {
        std::lock_guard lock(mutex_);
        failed_ = true;
        spaceFree_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable available_;
    std::condition_variable spaceFree_;
    std::deque<EPG::GuideBatch> queue_;
    std::vector<EPG::GuideBatch> written_;
    bool closed_ = false;
    bool failed_ = false;
};

void shiftTimes(EPG::ProgramInfo& program, qint64 seconds)
{
    if (seconds == 0)
        return;
    program.start = program.start.addSecs(seconds);
    program.stop = program.stop.addSecs(seconds);
}

// The parse of one file, on a worker thread: the parser feeds batches, a second thread writes
// them, each batch in one transaction.
EPGManager::ParseResult parseIntoGuide(const std::shared_ptr<DatabasePool>& pool, const QString& xmlPath,
                                       const EPG::TVG& tvg)
{
    EPGManager::ParseResult result;
    if (tvg.guideId)
        result.guide = pool->read([&](Database& db) { return EPG::Guide::fetchOne(db, *tvg.guideId); }).value_or(EPG::Guide{});
    EPG::managerLog().debug(QStringLiteral("Parsed to %1, may be changed later if found generator-info sibilings.")
                                .arg(result.guide.id ? QStringLiteral("guide %1").arg(*result.guide.id) : QStringLiteral("a new guide")));

    const qint64 timeShift = EPGManager::publicServiceTimeShift(tvg);
    EPG::XMLTV::Parser parser(xmlPath);
    BatchQueue queue;
    std::exception_ptr storeError;
    std::thread writer;
    const auto startWriter = [&] {
        writer = std::thread([&] {
            for (auto batches = queue.pop(); !batches.empty(); batches = queue.pop()) {
                if (storeError)
                    continue;
                try {
                    pool->write([&](Database& db) { EPG::GuideWriter::write(db, result.guide, batches); });
                    queue.giveBack(std::move(batches));
                } catch (...) {
                    storeError = std::current_exception();
                    queue.fail();
                    parser.stop();
                }
            }
        });
    };

    EPG::GuideBatch batch;
    const auto flush = [&] {
        if (batch.isEmpty())
            return;
        if (!writer.joinable())
            startWriter();
        batch.encode();
        queue.push(std::move(batch));
        batch = EPG::GuideBatch();
    };

    std::exception_ptr parseError;
    try {
        parser.parse(
            [&](const EPG::GeneratorInfo& info) {
                result.generatorInfo = info;
                const auto siblings = tvg.siblings(*pool, {info});
                if (siblings.empty())
                    return;
                const auto guide = pool->read([&](Database& db) { return siblings.front().guide(db); });
                if (guide && !writer.joinable()) {
                    result.guide = *guide;
                    EPG::managerLog().debug(QStringLiteral("Found generator info sibiling tvg, parse to guide %1").arg(*guide->id));
                }
            },
            [&](std::optional<EPG::Channel> channel, std::optional<EPG::ProgramInfo> info,
                std::optional<EPG::ProgramDetail> detail) {
                if (channel)
                    batch.channels.push_back(std::move(*channel));
                if (info) {
                    shiftTimes(*info, timeShift);
                    batch.programs.emplace_back(std::move(*info), std::move(detail));
                }
                if (batch.isFull())
                    flush();
            },
            [&] { flush(); });
    } catch (...) {
        parseError = std::current_exception();
    }
    queue.close();
    if (writer.joinable())
        writer.join();
    if (storeError)
        std::rethrow_exception(storeError);
    if (parseError)
        std::rethrow_exception(parseError);
    return result;
}

} // namespace

EPGManager& EPGManager::shared()
{
    static EPGManager* instance = [] {
        auto* manager = new EPGManager(EPGDatabase(EPG::sharedDatabase()));
        if (QCoreApplication::instance())
            manager->moveToThread(QCoreApplication::instance()->thread());
        return manager;
    }();
    return *instance;
}

EPGManager::EPGManager(EPGDatabase database, QObject* parent) : EPGManager(std::move(database), Options(), parent) {}

EPGManager::EPGManager(EPGDatabase database, Options options, QObject* parent)
    : QObject(parent), db(std::move(database)), options_(std::move(options))
{
}

EPGDownloader::Options EPGManager::downloaderOptions() const
{
    EPGDownloader::Options options;
    options.cachesFolder = options_.cachesFolder.isEmpty() ? platform::storage::AppBundle::cachesURL() : options_.cachesFolder;
    options.limits.maxOutputBytes = options_.maxUnpackedBytes.value_or(
        platform::settings::AppDefaults<qint64>::valueForKey(EPG::SettingsKey::maxUnpackedBytes, EPG::defaultMaxUnpackedBytes));
    options.timeout = options_.timeout;
    options.deadline = platform::net::requestDeadline(platform::net::ClientKind::guide);
    return options;
}

void EPGManager::notifyUpdated(const QUrl& url) const
{
    // The user's "EPG Notification" switch, read at each refresh so a change applies at once.
    if (!platform::settings::AppDefaults<bool>::valueForKey(platform::settings::keys::epgNotificationEnabled,
                                                            platform::settings::defaults::epgNotificationEnabled))
        return;
    // The body is shown on the desktop: never with the credentials a guide URL may carry.
    const QString title = QStringLiteral("EPG Updated");
    const QString body = platform::net::redactedUrl(url);
    if (options_.notify)
        options_.notify(title, body);
    else
        platform::system::UserNotification::shared().notify(title, body);
}

void EPGManager::fixPublicServiceTimeZone(EPG::ProgramInfo& program, const EPG::TVG& tvg)
{
    shiftTimes(program, publicServiceTimeShift(tvg));
}

qint64 EPGManager::publicServiceTimeShift(const EPG::TVG& tvg)
{
    const QString host = platform::settings::AppDefaults<QString>::valueForKey(EPG::SettingsKey::publicServiceHost, {});
    const QString base = platform::settings::AppDefaults<QString>::valueForKey(EPG::SettingsKey::publicServiceBaseURL, {});
    if (host.isEmpty() || base.isEmpty())
        return 0;
    const QString text = EPG::storedURLText(tvg.url);
    if (!text.contains(host))
        return 0;
    for (const QString& path : EPG::publicServiceFeedPaths) {
        if (text.startsWith(base + path))
            return EPG::publicServiceTimeShiftSeconds;
    }
    return 0;
}

QCoro::Task<> EPGManager::deleteExpired()
{
    const EPGDatabase database = db;
    auto deleting = platform::concurrency::runOffThread([database] { return database.deleteExpired(expiration); });
    const int deleted = co_await deleting;
    EPG::managerLog().info(QStringLiteral("%1 rows deleted.").arg(deleted));
}

QCoro::Task<> EPGManager::update(QUrl tvgURL, bool force)
{
    // A refresh can outlive its manager (a screen's own, or one torn down at quit): each step
    // after a wait checks that the manager is still there, and the refresh ends quietly if not.
    QPointer<EPGManager> self(this);
    auto pool = db.dbWriter;
    auto reading = platform::concurrency::runOffThread(
        [pool, tvgURL] { return pool->read([&](Database& database) { return EPG::TVG::fetchOne(database, tvgURL); }); });
    const std::optional<EPG::TVG> stored = co_await reading;
    if (!self)
        co_return;
    const EPG::TVG tvg = stored.value_or(EPG::TVG::withURL(tvgURL));
    auto updating = update(tvg, force);
    co_await updating;
}

QCoro::Task<> EPGManager::update(EPG::TVG tvg, bool force)
{
    QPointer<EPGManager> self(this);
    if (!force) {
        auto pool = db.dbWriter;
        auto checking = platform::concurrency::runOffThread([pool, tvg] { return tvg.needsUpdate(*pool); });
        if (!co_await checking || !self)
            co_return;
    }
    // Test and insert in one step on this thread: one refresh per URL at a time.
    if (tvgURLInUpdates_.contains(tvg.url))
        co_return;
    tvgURLInUpdates_.insert(tvg.url);
    emit tvgURLInUpdatesChanged(tvgURLInUpdates_);

    std::exception_ptr failure;
    try {
        auto refreshing = downloadAndParse(tvg);
        co_await refreshing;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    tvgURLInUpdates_.remove(tvg.url);
    emit tvgURLInUpdatesChanged(tvgURLInUpdates_);
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> EPGManager::downloadAndParse(EPG::TVG tvg)
{
    QPointer<EPGManager> self(this);
    auto pool = db.dbWriter;
    EPGDownloader downloader(tvg, downloaderOptions());
    auto downloading = downloader.download();
    const EPGDownloader::Result download = co_await downloading;

    if (download.notModified()) {
        EPG::managerLog().debug(QStringLiteral("No modified"));
        EPG::TVG touched = tvg;
        touched.dateUpdated = platform::Clock::current()->now();
        auto saving = platform::concurrency::runOffThread(
            [pool, touched]() mutable { pool->write([&](Database& database) { touched.save(database); }); });
        co_await saving;
        co_return;
    }

    try {
        const QString checksum = download.checksum.value_or(QString());
        EPG::managerLog().debug(QStringLiteral("Checksum is %1").arg(checksum));
        auto finding = platform::concurrency::runOffThread([pool, tvg, checksum] {
            return tvg.siblings(*pool, {EPG::TVG::Checksum{checksum}});
        });
        const std::vector<EPG::TVG> siblings = co_await finding;

        if (!siblings.empty()) {
            QStringList urls;
            for (const EPG::TVG& sibling : siblings)
                urls.append(platform::net::redactedUrl(sibling.url));
            EPG::managerLog().debug(QStringLiteral("Checksum sibilings found [%1]").arg(urls.join(QStringLiteral(", "))));
            EPG::TVG linked = tvg;
            linked.guideId.reset();
            for (const EPG::TVG& sibling : siblings) {
                if (sibling.guideId) {
                    linked.guideId = sibling.guideId;
                    break;
                }
            }
            linked.dateUpdated = platform::Clock::current()->now();
            auto saving = platform::concurrency::runOffThread(
                [pool, linked]() mutable { pool->write([&](Database& database) { linked.save(database); }); });
        co_await saving;
            downloader.clean();
            co_return;
        }

        EPG::managerLog().debug(QStringLiteral("Start parsing XMLTV %1").arg(*download.xmlURL));
        if (!self) {
            downloader.clean();
            co_return;
        }
        auto parsing = parse(*download.xmlURL, tvg);
        const ParseResult parsed = co_await parsing;
        EPG::managerLog().debug(QStringLiteral("Parsing done"));

        const QDateTime now = platform::Clock::current()->now();
        EPG::TVG stored = tvg;
        EPG::Guide guide = parsed.guide;
        stored.dateUpdated = now;
        stored.guideId = guide.id;
        stored.response = EPG::HttpResponse{download.response.status, download.etag()};
        stored.generatorInfo = parsed.generatorInfo;
        stored.appendChecksum(checksum);
        // The source and its guide are marked fresh together, or not at all.
        auto saving = platform::concurrency::runOffThread([pool, stored, guide, now]() mutable {
            pool->write([&](Database& database) {
                stored.save(database);
                guide.dateUpdated = now;
                guide.updatedTVGId = stored.id;
                guide.save(database);
            });
        });
        co_await saving;
    } catch (...) {
        // A failed refresh leaves no large file behind; its own error is what the caller sees.
        try {
            downloader.clean();
        } catch (...) {
        }
        throw;
    }
    downloader.clean();
    if (self)
        notifyUpdated(tvg.url);
}

QCoro::Task<EPGManager::ParseResult> EPGManager::parse(QString xmlURL, EPG::TVG tvg)
{
    auto pool = db.dbWriter;
    auto parsing = platform::concurrency::runOffThread([pool, xmlURL, tvg] { return parseIntoGuide(pool, xmlURL, tvg); });
    co_return co_await parsing;
}

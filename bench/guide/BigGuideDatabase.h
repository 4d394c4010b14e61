/*
 * Builds a large programme guide in a temporary home for benchmarks to read. Construction opens
 * the database under a test clock, writes channels and their back-to-back programmes in batches,
 * then reads the stored channels back for callers to use. Read benchmarks can share one instance
 * built on first use, or construct their own with another programme length.
 */
#pragma once

#include "app/guide/database/EPGDatabase.h"
#include "app/guide/records/EPGChannel.h"
#include "app/guide/refresh/GuideWriter.h"

#include "platform/sql/Database.h"
#include "platform/sql/DatabasePool.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"

#include <QDateTime>
#include <QTimeZone>

#include <memory>
#include <vector>

namespace guidebench {

inline const QDateTime bigGuideStart(QDate(2026, 12, 14), QTime(0, 0), QTimeZone::utc());

// A database of 30,000 channels and 1,000,000 programmes, shared by the read benchmarks: 33
// programmes a channel of two hours each, or of `minutesPerProgramme`.
struct BigDatabase {
    // Members are initialised in this order, so the home and clock are in place before the
    // database opens, and the pool is destroyed before either.
    testsupport::TempHome home;
    // Sets the time 36 hours into the guide: with two-hour programmes, that is the exact start of
    // programme 18 of 33.
    testsupport::ScopedTestClock clock{std::make_shared<testsupport::TestClock>(bigGuideStart.addSecs(36 * 3600))};
    std::shared_ptr<platform::sql::DatabasePool> pool = EPG::openEPGDatabase();
    std::vector<EPG::Channel> channels;

    explicit BigDatabase(int minutesPerProgramme = 120)
    {
        constexpr int channelCount = 30000;
        constexpr int perChannel = 33; // about 1,000,000 programmes
        // One guide object is passed to every batch, and its id is dereferenced after the loop, so
        // the writes must have set it.
        EPG::Guide guide;
        // Thirty channels a batch makes 1,000 separate writes of 990 programmes, 990,000 in total.
        for (int first = 0; first < channelCount; first += 30) {
            EPG::GuideBatch batch;
            for (int c = first; c < first + 30; ++c) {
                const QString id = QStringLiteral("ch%1.test").arg(c);
                batch.channels.push_back({std::nullopt, std::nullopt, id, QStringLiteral("Channel %1").arg(c), std::nullopt});
                QDateTime at = bigGuideStart;
                for (int p = 0; p < perChannel; ++p) {
                    const QDateTime next = at.addSecs(minutesPerProgramme * 60);
                    batch.programs.emplace_back(
                        EPG::ProgramInfo{std::nullopt, std::nullopt, id, QStringLiteral("Show %1").arg(p),
                                         QStringLiteral("About topic %1").arg((c + p) % 997), at, next},
                        std::nullopt);
                    at = next;
                }
            }
            pool->write([&](platform::sql::Database& db) { EPG::GuideWriter::write(db, guide, batch); });
        }
        channels = pool->read([&](platform::sql::Database& db) { return EPG::Channel::fetchAll(db, *guide.id); });
    }
    static BigDatabase& shared()
    {
        // Built on the first call with the default two hours and kept until exit, so changes made
        // by one user are seen by the next.
        static BigDatabase database;
        return database;
    }
};

} // namespace guidebench

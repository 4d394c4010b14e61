#include "app/guide/database/EPGChannelsRequest.h"
#include "app/guide/database/EPGDatabase.h"
#include "platform/sql/DatabasePool.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::sql::Database;

TEST(EPGChannelsRequest, AnswersEmptyWithoutAParsedGuideAndElseItsChannels)
{
    QTemporaryDir dir;
    auto pool = platform::sql::DatabasePool::open(dir.filePath("guide.store"));
    EPGDatabase::migrate(*pool);
    pool->write([](Database& db) {
        db.execute(R"(INSERT INTO "guide" ("id") VALUES (7), (8);
                      INSERT INTO "TVG" ("url", "guideId", "checksums") VALUES ('http://guide/parsed.xml', 7, '[]'), ('http://guide/waiting.xml', NULL, '[]');
                      INSERT INTO "channel" ("guideId", "channelId", "displayName") VALUES (7, 'one.uk', 'One'), (8, 'other', 'Other'))");
    });
    const auto fetch = [&](std::optional<QUrl> url) {
        return pool->read([&](Database& db) { return EPGChannelsRequest{url}.fetch(db); });
    };
    EXPECT_TRUE(fetch(std::nullopt).empty());
    EXPECT_TRUE(fetch(QUrl("http://guide/unknown.xml")).empty());
    EXPECT_TRUE(fetch(QUrl("http://guide/waiting.xml")).empty());
    const auto channels = fetch(QUrl("http://guide/parsed.xml"));
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0].channelId, "one.uk");
}

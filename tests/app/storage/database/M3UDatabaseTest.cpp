// The playlist database's files, schema and writes.
#include "tests/app/storage/database/PlaylistDatabaseFixture.h"

#include "app/model/M3UError.h"
#include "platform/sql/Migrator.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using platform::sql::Database;

using M3UDatabaseTest = PlaylistDatabaseFixture;

// Opening a database runs its migrations, so this checks the result of a first opening and then
// that a second one neither adds tables nor loses rows.
TEST_F(M3UDatabaseTest, FirstOpeningCreatesTheFileWithExactlyTheSchemaOfItsMigrationsAndLaterOnesChangeNothing)
{
    const QString path = home.dataHome() + "/mirelo/Brenn Library.brennlibrary/M3U/database.store";
    EXPECT_TRUE(QFile::exists(path));
    // Reads the table names from SQLite's own catalogue. SQLite's internal tables, whose names
    // start with "sqlite_", are left out so that they cannot disturb the comparison.
    const auto tables = [&] {
        return pool->read([](Database& db) {
            return db.fetchAll<QString>("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name", {},
                                        [](const platform::sql::Row& row) { return row.textAt(0); });
        });
    };
    // The channel_ft_ tables are the ones FTS4 creates for its index. There is no
    // channel_ft_content among them, because FTS4 does without it when the indexed text lives in
    // another table, so the index has to be kept in step with the channel rows.
    const std::vector<QString> expected{"channel", "channel_ft", "channel_ft_docsize", "channel_ft_segdir", "channel_ft_segments",
                                        "channel_ft_stat", "playlist", "schema_migrations"};
    EXPECT_EQ(tables(), expected);
    EXPECT_EQ(pool->read(platform::sql::Migrator::appliedMigrations), (QStringList{"v2", "v3"}));

    // This row tells an untouched file from one that was made anew with the same tables.
    insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1")});
    // The fixture lets go of its pool first, so that the next line opens the file again.
    pool.reset();
    pool = DatabaseFiles::openDatabase({DatabaseFiles::libraryFolder, DatabaseFiles::m3uFolder}, &M3UDatabase::migrate);
    EXPECT_EQ(tables(), expected);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "channel")"), 1);
}

TEST_F(M3UDatabaseTest, ADamagedFileIsMovedAsideAndTheDatabaseStillOpens)
{
    // The path has to be read before the pool is released.
    const QString path = pool->path();
    pool.reset();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("this is no database, it only sits where one should be");
    file.close();
    // The write-ahead log belongs to the content that was just overwritten, so it is removed along
    // with it.
    QFile::remove(path + "-wal");

    pool = DatabaseFiles::openDatabase({DatabaseFiles::libraryFolder, DatabaseFiles::m3uFolder}, &M3UDatabase::migrate);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "playlist")"), 0);
    // The damaged file is renamed in its own folder and not deleted, so its content can still be
    // looked at.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList({"database.store.damaged-*"}, QDir::Files).size(), 1);
}

// Groups are listed in the order they first appear, B before A, with no repeats and switched on.
// The channel without a group counts among the four but adds no group.
TEST_F(M3UDatabaseTest, InsertPlaylistCountsGroupsAndStoresEachChannelUnderIt)
{
    const M3U::Playlist saved = insert(makePlaylist("http://example.com/a.m3u"),
                                       {makeChannel("B1", "http://s/1", "B"), makeChannel("A1", "http://s/2", "A"),
                                        makeChannel("None", "http://s/3"), makeChannel("B2", "http://s/4", "B")});
    ASSERT_TRUE(saved.id);
    EXPECT_EQ(saved.configuration.numOfChannels, 4);
    EXPECT_EQ(saved.configuration.groups, (QList<M3U::Group>{{"B", true}, {"A", true}}));

    const auto stored = pool->read([](Database& db) { return M3UPlaylistReads::fetchAll(db); });
    ASSERT_EQ(stored.size(), 1);
    // What insert returns must equal what a later read gives, so callers can go on with the
    // returned playlist without reading it again.
    EXPECT_EQ(stored[0], saved);

    const auto channels = channelsOf(*saved.id);
    ASSERT_EQ(channels.size(), 4);
    EXPECT_EQ(channels[0].group, "B");
    EXPECT_EQ(channels[2].group, std::nullopt);
    for (const auto& channel : channels) {
        EXPECT_TRUE(channel.id);
        EXPECT_EQ(channel.playlistId, saved.id);
    }
    // The write assigns the id and the owning playlist, and takes the group from the "group-title"
    // attribute. These are filled in by hand so that everything else can be compared in one go.
    M3U::Channel expected = makeChannel("A1", "http://s/2", "A");
    expected.id = channels[1].id;
    expected.group = "A";
    expected.playlistId = saved.id;
    EXPECT_EQ(channels[1], expected); // every field comes back as written

    // An empty channel list is a valid playlist, not an error.
    const auto empty = insert(makePlaylist("http://example.com/empty.m3u"), {});
    EXPECT_EQ(empty.configuration.numOfChannels, 0);
    EXPECT_TRUE(empty.configuration.groups.isEmpty());
}

// An address is unique within a playlist, and a later channel takes the place of an earlier one.
// Replaced rows must leave the full-text index too, or a search would still match titles whose
// rows are gone.
TEST_F(M3UDatabaseTest, ADuplicateUrlKeepsTheLaterChannelAndTheFullTextIndexInStep)
{
    const auto saved = insert(makePlaylist("http://example.com/a.m3u"),
                              {makeChannel("Early News", "http://s/same"), makeChannel("Sport", "http://s/2"),
                               makeChannel("Late Movies", "http://s/same")});
    const auto channels = channelsOf(*saved.id);
    // Three channels go in and two remain. "Late Movies" stands after "Sport", in its own place
    // and not in that of the channel it replaced.
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[1].title, "Late Movies");
    EXPECT_NO_THROW(checkFullTextIndex());
    EXPECT_EQ(search("news"), QList<QString>{});
    EXPECT_EQ(search("movies"), QList<QString>{"Late Movies"});

    // The same through an update, and through a whole playlist replaced by its unique key.
    auto playlist = saved;
    // The playlist is passed as a changeable object because replaceChannels also updates its
    // configuration.
    pool->write([&](Database& db) {
        M3UDatabase::replaceChannels(db, playlist, {makeChannel("X", "http://s/x"), makeChannel("Y", "http://s/x")}, *saved.id);
    });
    EXPECT_NO_THROW(checkFullTextIndex());
    EXPECT_EQ(search("x"), QList<QString>{});
    EXPECT_EQ(search("y"), QList<QString>{"Y"});
    // Inserting a playlist with the same address and type replaces the old one under a new id, and
    // its channels go with it. Hence one playlist and one channel remain.
    const auto replaced = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("Z", "http://s/z")});
    EXPECT_NE(replaced.id, saved.id);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "playlist")"), 1);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "channel")"), 1);
    EXPECT_NO_THROW(checkFullTextIndex());
    EXPECT_EQ(search("y"), QList<QString>{});
}

// The bulk write takes a trigger off the table and puts it back, so the schema text is compared
// before and after, and the index is checked for rows that were replaced on the way.
TEST_F(M3UDatabaseTest, BulkWritesKeepTheSchemaAndTheFullTextIndexExactWithCarriedIdsAndDuplicates)
{
    // Collects the type, name and SQL text of the schema's objects. Automatic indexes have no SQL
    // text, hence the coalesce; without it the joined text would be NULL for them.
    const auto schema = [&] {
        return pool->read([](Database& db) {
            return db.fetchAll<QString>(R"(SELECT "type" || ' ' || "name" || ' ' || coalesce("sql", '') FROM "sqlite_master" ORDER BY "name")", {},
                                        [](const platform::sql::Row& row) { return row.textAt(0); });
        });
    };
    const auto before = schema();
    // More rows than one insert statement takes, and a remainder, with a duplicate in each.
    QList<M3U::Channel> list;
    // The last of the 300 channels repeats the address of the first, so "Bulk299" replaces "Bulk0"
    // although the two are far apart in the list.
    for (int i = 0; i < 300; ++i)
        list << makeChannel(QString("Bulk%1").arg(i), QString("http://s/%1").arg(i == 299 ? 0 : i));
    // "Early" comes before "Bulk7" and shares its address, so it loses its row. That makes 301
    // channels with two duplicates: 299 rows.
    list.insert(5, makeChannel("Early", "http://s/7"));
    auto playlist = insert(makePlaylist("http://example.com/a.m3u"), list);
    EXPECT_EQ(schema(), before);
    EXPECT_NO_THROW(checkFullTextIndex());
    EXPECT_EQ(channelsOf(*playlist.id).size(), 299);
    EXPECT_EQ(search("bulk299"), QList<QString>{"Bulk299"});
    // Both losers must be gone from the index as well, not only from the channel table.
    EXPECT_EQ(search("bulk0 OR early"), QList<QString>{});

    const auto stored = channelsOf(*playlist.id);
    // This copy keeps the id of its stored row, so the write must handle rows with ids and rows
    // without them in one list.
    M3U::Channel carried = stored[1];
    carried.title = "Carried";
    M3U::Channel replacedCopy = stored[2]; // its URL comes again later: its row goes
    // Six channels go in. "Later" replaces the copy with the same address and "Twice Again"
    // replaces "Twice", which leaves four.
    pool->write([&](Database& db) {
        M3UDatabase::replaceChannels(db, playlist,
                                     {makeChannel("Fresh", "http://s/new"), carried, replacedCopy, makeChannel("Later", replacedCopy.urlString),
                                      makeChannel("Twice", "http://s/twice"), makeChannel("Twice Again", "http://s/twice")},
                                     *playlist.id);
    });
    EXPECT_EQ(schema(), before);
    EXPECT_NO_THROW(checkFullTextIndex());
    QStringList titles;
    for (const auto& channel : channelsOf(*playlist.id))
        titles << channel.title;
    // Sorted because this check is about which rows survive, not their order.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{"Carried", "Fresh", "Later", "Twice Again"}));
    // "Later" does not take over the id of the row it replaced, so that id is no longer in the
    // table.
    EXPECT_EQ(count(QString(R"(SELECT count(*) FROM "channel" WHERE "id" = %1)").arg(*replacedCopy.id)), 0);
    EXPECT_EQ(search("carried OR fresh OR later OR twice"), (QList<QString>{"Carried", "Fresh", "Later", "Twice Again"}));
    EXPECT_EQ(search("bulk1"), QList<QString>{});

    // A single insert still goes through the trigger the bulk write dropped and made again.
    pool->write([&](Database& db) {
        // Writing with plain SQL goes around replaceChannels, so nothing but the trigger can bring
        // this title into the index.
        db.execute(R"(INSERT INTO "channel" ("index", "title", "duration", "urlString", "attributes", "httpAttributes", "pIndex", "playlistId")
                      VALUES (0, 'Triggered', -1, 'http://s/t', '{}', '{}', 0, ?))", {*playlist.id});
    });
    EXPECT_EQ(search("triggered"), QList<QString>{"Triggered"});
    EXPECT_NO_THROW(checkFullTextIndex());
}

// Rows may hold JSON with other spacing or key order, a whole number as duration or a date in
// seconds, and still read as the same values. Values of the wrong kind make the read throw.
TEST_F(M3UDatabaseTest, ChannelRowsInOtherStoredFormsDecodeAndBrokenOnesThrow)
{
    const auto playlist = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1", "G")});
    pool->write([](Database& db) {
        // The second map has its keys in reverse order, which must not matter. The date is stored
        // as whole seconds and is read as UTC.
        db.execute(R"(UPDATE "channel" SET "attributes" = '{ "tvg-id" : "x", "group-title": "G" }', "httpAttributes" = '{"b":"2","a":"1"}',
                      "duration" = 5, "datePlayed" = 1700000000)");
    });
    const auto channels = channelsOf(*playlist.id);
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].attributes, (M3U::TextMap{{"group-title", "G"}, {"tvg-id", "x"}}));
    EXPECT_EQ(channels[0].httpAttributes, (M3U::TextMap{{"a", "1"}, {"b", "2"}}));
    EXPECT_EQ(channels[0].duration, 5.0);
    EXPECT_EQ(channels[0].datePlayed, QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc()));

    // An array in place of an object, a number in place of a text value, a text that is no date
    // and a text as index. SQLite stores all four because its column types are only a preference,
    // so the check has to happen on reading.
    const char* const broken[] = {
        R"(UPDATE "channel" SET "attributes" = '["x"]')",
        R"(UPDATE "channel" SET "attributes" = '{"a":1}')",
        R"(UPDATE "channel" SET "datePlayed" = 'yesterday')",
        R"(UPDATE "channel" SET "index" = 'first')",
    };
    for (const char* sql : broken) {
        pool->write([&](Database& db) {
            // Undoes the previous case first, so that each statement is tested alone and an
            // earlier fault cannot cause the error.
            db.execute(R"(UPDATE "channel" SET "attributes" = '{}', "datePlayed" = NULL, "index" = 0)");
            db.execute(sql);
        });
        // One bad row fails the whole read; it is not skipped.
        EXPECT_ANY_THROW(channelsOf(*playlist.id)) << sql;
    }
}

// "Alpha" and "Gamma" share an address in different playlists and can both exist, since the
// address is unique only within one playlist. Deleting the first playlist must leave the other's
// channel and its index entry alone.
TEST_F(M3UDatabaseTest, DeletingPlaylistsByUrlCascadesToChannelsAndTheirFullTextEntries)
{
    insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("Alpha", "http://s/1"), makeChannel("Beta", "http://s/2")});
    insert(makePlaylist("http://example.com/b.m3u"), {makeChannel("Gamma", "http://s/1")});
    // The returned number counts playlists, not channels: it is 1 here although two channels go as
    // well.
    const int deleted = pool->write([](Database& db) { return M3UDatabase::deletePlaylists(db, QUrl("http://example.com/a.m3u")); });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "channel")"), 1);
    EXPECT_EQ(search("alpha"), QList<QString>{});
    EXPECT_EQ(search("gamma"), QList<QString>{"Gamma"});
    EXPECT_NO_THROW(checkFullTextIndex());
    // An address that is not stored is no error and gives 0.
    EXPECT_EQ(pool->write([](Database& db) { return M3UDatabase::deletePlaylists(db, QUrl("http://nowhere/")); }), 0);
}

// A channel that brings its id along keeps its row identity through a replacement, so references
// to the id stay valid. If the playlist was deleted in the meantime, the write puts it back under
// the same id.
TEST_F(M3UDatabaseTest, ReplaceChannelsKeepsCarriedIdsAndReinsertsAPlaylistDeletedMeanwhile)
{
    auto playlist = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("Old", "http://s/1", "G")});
    const qint64 playlistId = *playlist.id;
    auto carried = channelsOf(playlistId)[0];
    carried.attributes.remove(u"group-title"); // a channel without "group-title" loses its group
    carried.title = "Carried";
    pool->write([&](Database& db) {
        M3UDatabase::replaceChannels(db, playlist, {carried, makeChannel("New", "http://s/2", "H")}, playlistId);
    });
    const auto channels = channelsOf(playlistId);
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels[0].id, carried.id);
    EXPECT_EQ(channels[0].title, "Carried");
    EXPECT_EQ(channels[0].group, std::nullopt);
    // replaceChannels also refreshes the playlist object it is given: "G" has no channels any more
    // and disappears, and "H" is new.
    EXPECT_EQ(playlist.configuration.numOfChannels, 2);
    EXPECT_EQ(playlist.configuration.groups, (QList<M3U::Group>{{"H", true}}));

    // The two steps are separate writes, as when a playlist is deleted while its new channels are
    // still loading.
    pool->write([&](Database& db) { M3UDatabase::deletePlaylists(db, playlist.url); });
    pool->write([&](Database& db) { M3UDatabase::replaceChannels(db, playlist, {makeChannel("Back", "http://s/3")}, playlistId); });
    EXPECT_EQ(count(R"(SELECT count(*) FROM "playlist")"), 1);
    // The channels are found under the old id, so code that still holds this id goes on working.
    EXPECT_EQ(channelsOf(playlistId).size(), 1);
}

// A write is one transaction: an error that leaves the callback undoes everything done in it,
// including the removal of the old channels.
TEST_F(M3UDatabaseTest, AFailedWriteLeavesThePreviousRowsAsTheyWere)
{
    auto playlist = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("Kept", "http://s/1")});
    M3U::Channel clash = makeChannel("Clash", "http://s/2");
    clash.id = 1; // the same id twice in one list: the second insert fails on the primary key
    EXPECT_THROW(pool->write([&](Database& db) {
        // replaceChannels changes its argument, and a rollback restores only the database. The
        // copy keeps the outer playlist as it was.
        auto copy = playlist;
        M3UDatabase::replaceChannels(db, copy, {makeChannel("A", "http://s/a"), clash, makeChannel("B", "http://s/b")}, *playlist.id);
        db.execute(R"(INSERT INTO "channel" ("id") VALUES (NULL))"); // NOT NULL columns
    }), platform::sql::DatabaseError);
    const auto channels = channelsOf(*playlist.id);
    ASSERT_EQ(channels.size(), 1);
    EXPECT_EQ(channels[0].title, "Kept");
}

// These functions update one field of a row and report whether the row was there. They must not
// write back whole records, which would overwrite changes made by others or bring a deleted row
// back.
TEST_F(M3UDatabaseTest, SingleFieldWritesNeitherResurrectRowsNorUndoOtherChanges)
{
    const auto playlist = insert(makePlaylist("http://example.com/a.m3u"), {makeChannel("One", "http://s/1"), makeChannel("Two", "http://s/2")});
    const auto channels = channelsOf(*playlist.id);
    const qint64 one = *channels[0].id;
    const qint64 two = *channels[1].id;
    // The time has a fraction of 250 ms, so a format that stored only whole seconds would fail the
    // comparison below.
    const QDateTime played(QDate(2024, 6, 1), QTime(20, 15, 0, 250), QTimeZone::utc());

    pool->write([&](Database& db) {
        EXPECT_TRUE(M3UDatabase::setFavoritePosition(db, one, 3));
        EXPECT_TRUE(M3UDatabase::setDatePlayed(db, one, played)); // keeps the favourite position
        EXPECT_TRUE(M3UDatabase::markRecentlyDeleted(db, two, true));
        EXPECT_TRUE(M3UDatabase::setTitle(db, *playlist.id, "Renamed"));
        EXPECT_TRUE(M3UDatabase::setColor(db, *playlist.id, 0x00ff00));
    });
    auto after = channelsOf(*playlist.id);
    EXPECT_EQ(after[0].pIndex, 3);
    EXPECT_EQ(after[0].datePlayed, played);
    // A channel marked as recently deleted has position -1; its row stays in the table.
    EXPECT_EQ(after[1].pIndex, -1);
    // 0x00ff00 is 65280 in decimal. The order is checked too, because neither the title nor the
    // colour write may touch it.
    EXPECT_EQ(count(R"(SELECT count(*) FROM "playlist" WHERE "title" = 'Renamed' AND "color" = 65280 AND "order" = 1)"), 1);

    pool->write([&](Database& db) { M3UDatabase::deletePlaylists(db, playlist.url); });
    // The ids are known but their rows are gone. The functions answer false, and the counts below
    // show that they inserted nothing.
    pool->write([&](Database& db) {
        EXPECT_FALSE(M3UDatabase::setFavoritePosition(db, one, 1));
        EXPECT_FALSE(M3UDatabase::setDatePlayed(db, two, std::nullopt));
        auto configuration = playlist.configuration;
        configuration.userAgent = "Agent";
        EXPECT_FALSE(M3UDatabase::setConfiguration(db, *playlist.id, configuration));
    });
    EXPECT_EQ(count(R"(SELECT count(*) FROM "channel")"), 0);
    EXPECT_EQ(count(R"(SELECT count(*) FROM "playlist")"), 0);
}

// The same address may be stored once for each playlist type. A lookup by address alone finds two
// rows here and gives the one inserted first.
TEST_F(M3UDatabaseTest, PlaylistLookupByUrlGivesTheFirstMatchOrNothing)
{
    const auto a = insert(makePlaylist("http://example.com/a.m3u"), {});
    auto xtc = makePlaylist("http://example.com/a.m3u");
    xtc.type = M3U::PlaylistType::xtc;
    insert(xtc, {});
    pool->read([&](Database& db) {
        EXPECT_EQ(M3UDatabase::playlist(db, QUrl("http://example.com/a.m3u")), a);
        EXPECT_EQ(M3UDatabase::playlist(db, QUrl("http://example.com/b.m3u")), std::nullopt);
        EXPECT_EQ(M3UPlaylistReads::fetchAll(db).size(), 2);
    });
    // A row that does not decode: fetchMatching throws, the lookup answers nothing.
    pool->write([](Database& db) { db.execute(R"(UPDATE "playlist" SET "type" = 'nope')"); });
    pool->read([&](Database& db) {
        EXPECT_ANY_THROW(M3UPlaylistReads::fetchMatching(db, QUrl("http://example.com/a.m3u")));
        EXPECT_EQ(M3UDatabase::playlist(db, QUrl("http://example.com/a.m3u")), std::nullopt);
    });
}

// Channels 0 and 3 are in group A, 1 and 4 in B, and 2 and 5 have no group and count as enabled.
TEST_F(M3UDatabaseTest, EnabledChannelsAreThoseOfEnabledGroupsOrWithoutGroupByIndex)
{
    QList<M3U::Channel> list;
    for (int i = 0; i < 6; ++i) {
        auto channel = makeChannel(QString("C%1").arg(i), QString("http://s/%1").arg(i), i % 3 == 2 ? std::nullopt : std::optional<QString>(i % 3 ? "B" : "A"));
        // The index runs against the insertion order, so C5 comes first. Results in insertion
        // order would fail the checks.
        channel.index = 5 - i;
        list << channel;
    }
    auto playlist = insert(makePlaylist("http://example.com/a.m3u"), list);
    // The groups are switched off only in the object that is passed in and are not saved first, so
    // the query must go by that object and not by the stored configuration.
    const auto titles = [&](const M3U::Playlist& p, int limit, std::optional<int> offset) {
        return pool->read([&](Database& db) {
            QStringList result;
            for (const auto& channel : M3UPlaylistReads::enabledChannels(db, p, limit, offset))
                result << channel.title;
            return result;
        });
    };
    playlist.configuration.groups[1].enabled = false; // "B"
    EXPECT_EQ(titles(playlist, 10000, std::nullopt), (QStringList{"C5", "C3", "C2", "C0"}));
    // Limit and offset apply after the filter: from C5, C3, C2, C0 one is skipped and two are
    // taken.
    EXPECT_EQ(titles(playlist, 2, 1), (QStringList{"C3", "C2"}));
    for (auto& group : playlist.configuration.groups)
        group.enabled = false;
    // With all groups off, the channels without a group remain, because there is no switch for
    // them.
    EXPECT_EQ(titles(playlist, 10000, std::nullopt), (QStringList{"C5", "C2"}));
}

TEST_F(M3UDatabaseTest, TheSharedWriterIsOpenedOnceEvenWhenThreadsRaceToIt)
{
    // Each thread writes only its own element and the vector keeps its size, so the threads need
    // no lock between them.
    std::vector<const platform::sql::DatabasePool*> seen(4);
    std::vector<std::unique_ptr<QThread>> threads;
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back(QThread::create([&seen, i] { seen[i] = M3UDatabase::shared().get(); }));
    // The threads are created first and started in a loop of their own, so that their calls fall
    // close together.
    for (auto& thread : threads)
        thread->start();
    // Waiting here makes the results ready to read, and a QThread must not be destroyed while it
    // is still running.
    for (auto& thread : threads)
        thread->wait();
    for (const auto* pool : seen)
        EXPECT_EQ(pool, M3UDatabase::shared().get());
    // The shared database has to lie in the test's own data folder, not in the user's.
    EXPECT_TRUE(M3UDatabase::shared()->path().startsWith(home.dataHome()));
}

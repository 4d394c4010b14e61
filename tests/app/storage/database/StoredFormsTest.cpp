// Stored files depend on the stored forms of dates and JSON: every writer of a form writes the
// bytes the stores have always written (tests/data/storage/stored-forms.txt), and every reader
// reads back what any writer wrote.
#include "tests/app/storage/database/PlaylistDatabaseFixture.h"
#include "tests/app/storage/database/StoredFormsCases.h"

#include "app/storage/database/M3URows.h"
#include "platform/sql/StoredDate.h"
#include "platform/sql/StoredJson.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

using platform::sql::Row;
namespace StoredDate = platform::sql::StoredDate;
namespace StoredJson = platform::sql::StoredJson;

namespace {

// Lines "date|map|configuration <case> <writer> <hex bytes>" and "row <table> <column> <id> <kind> <hex bytes>".
class StoredFormsTest : public PlaylistDatabaseFixture {
protected:
    void SetUp() override
    {
        // The base opens the pool, which insert() and channelsOf() rely on.
        PlaylistDatabaseFixture::SetUp();
        QFile file(QStringLiteral(MIRELO_TEST_DATA_DIR "/storage/stored-forms.txt"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        while (!file.atEnd()) {
            // Trimming removes the line end, and also the space before a value that has no bytes.
            // dump() trims its lines in the same way, so rows with null or empty values still
            // match.
            const QByteArray line = file.readLine().trimmed();
            if (line.startsWith('#'))
                continue;
            // A row line is kept as text without its first word. A value line is filed under kind
            // and case: "date 3 w 41" goes under "date 3" as writer w with the single byte 0x41. A
            // value line with another number of fields is passed over.
            const QList<QByteArray> fields = line.split(' ');
            if (fields.value(0) == "row")
                rows.append(fields.mid(1).join(' '));
            else if (fields.size() == 4)
                written[fields[0] + ' ' + fields[1]].append({QString::fromLatin1(fields[2]), QByteArray::fromHex(fields[3])});
        }
        ASSERT_FALSE(written.isEmpty());
    }

    // What every earlier writer wrote for one case; they all agree.
    QByteArray bytesOf(const char* kind, qsizetype index)
    {
        // For a case that the data file lacks, the lookup adds an empty list. The expectation
        // below then fails, and an empty array is returned so that the test can still go on to its
        // other cases.
        const auto& writers = written[QByteArray(kind) + ' ' + QByteArray::number(index)];
        EXPECT_FALSE(writers.isEmpty()) << kind << index;
        for (const auto& [writer, bytes] : writers)
            EXPECT_EQ(bytes, writers.first().second) << kind << index << " " << writer.toStdString();
        return writers.isEmpty() ? QByteArray() : writers.first().second;
    }

    // Keyed by kind and case, such as "map 2". Each entry pairs a writer's name with the bytes it
    // wrote.
    QHash<QByteArray, QList<std::pair<QString, QByteArray>>> written;
    // Kept in the order of the file, which has to be the order dump() produces, since the two are
    // compared index by index.
    QList<QByteArray> rows;
};

// Every column of every row of both tables, in the fixture's form.
QList<QByteArray> dump(platform::sql::Database& db)
{
    QList<QByteArray> lines;
    for (const char* table : {"playlist", "channel"}) {
        // The columns are read from the schema, not listed here, so a column that a migration adds
        // turns up in the dump and has to be recorded in the data file as well.
        const auto columns = db.fetchAll<QString>(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table), {},
                                                  [](const Row& row) { return row.textAt(0); });
        for (const QString& column : columns) {
            // The type is written beside the bytes because the hex alone is ambiguous: the integer
            // 1 and the text "1" both give 31, and a null and an empty text both give nothing.
            // Names of columns and tables cannot be bound as parameters, so they are placed in the
            // SQL as quoted identifiers.
            const auto values = db.fetchAll<QByteArray>(
                QStringLiteral(R"(SELECT "id" || ' ' || typeof("%1") || ' ' || hex("%1") FROM "%2" ORDER BY "id")").arg(column, table), {},
                [](const Row& row) { return row.textAt(0).toUtf8(); });
            for (const QByteArray& value : values)
                lines.append((QByteArray(table) + ' ' + column.toUtf8() + ' ' + value).trimmed());
        }
    }
    return lines;
}

} // namespace

// Runs each date through two writers and three readers. QDateTime compares moments and not zones,
// so the Berlin date equals its stored form whichever zone the reader returns.
TEST_F(StoredFormsTest, DatesKeepTheirBytesAndEveryReaderReadsThem)
{
    const auto dates = storedforms::dates();
    pool->read([&](Database& db) {
        for (qsizetype i = 0; i < dates.size(); ++i) {
            const QByteArray stored = bytesOf("date", i);
            SCOPED_TRACE(stored.constData());
            EXPECT_EQ(StoredDate::format(dates[i]), stored);
            EXPECT_EQ(StoredDate::text(dates[i]).toLatin1(), stored);
            EXPECT_EQ(StoredDate::parse(stored), dates[i]);
            EXPECT_EQ(StoredDate::parse(QString::fromLatin1(stored)), dates[i]);
            // Selecting the bound text straight back tests the date reader of a row without
            // needing a table.
            EXPECT_EQ(db.fetchOne<QDateTime>("SELECT ? AS d", {QString::fromLatin1(stored)}, [](const Row& row) { return row.date(u"d"); }),
                      dates[i]);
        }
        return 0;
    });
}

TEST_F(StoredFormsTest, MapsAndObjectsKeepTheirBytesAndEveryReaderReadsThem)
{
    const auto maps = storedforms::maps();
    for (qsizetype i = 0; i < maps.size(); ++i) {
        const M3U::TextMap& map = maps[i];
        const QByteArray stored = bytesOf("map", i);
        SCOPED_TRACE(stored.constData());
        // Keeps the iteration order of the map. parseTextMap has to return the entries in this
        // same order, as lists are compared by position.
        const QList<StoredJson::TextEntry> entries(map.begin(), map.end());
        // Every writer.
        EXPECT_EQ(map.toJsonUtf8(), stored);
        EXPECT_EQ(map.toJsonText().toUtf8(), stored);
        EXPECT_EQ(StoredJson::formatTextMap(entries), stored);
        EXPECT_EQ(StoredJson::format(map.toJsonObject()), stored);
        EXPECT_EQ(StoredJson::text(map.toJsonObject()).toUtf8(), stored);
        // Every reader.
        EXPECT_EQ(M3U::TextMap::fromJsonUtf8(stored), map);
        EXPECT_EQ(M3U::TextMap::fromJsonText(QString::fromUtf8(stored)), map);
        EXPECT_EQ(StoredJson::parseTextMap(stored), entries);
        EXPECT_EQ(M3U::TextMap::fromJsonObject(StoredJson::parseObject(stored)), map);
    }
    // Only one configuration is recorded, as case 0. It is the one of the sample playlist, whose
    // header attributes are map 2.
    const M3U::PlaylistConfiguration configuration = storedforms::playlist().configuration;
    const QByteArray stored = bytesOf("configuration", 0);
    EXPECT_EQ(StoredJson::format(configuration.toJson()), stored);
    EXPECT_EQ(M3U::PlaylistConfiguration::fromJson(StoredJson::parseObject(stored)), configuration);
}

// Stores the samples with an insert and then with the later kinds of update, and compares the raw
// columns with the recorded rows. After that it reads the models back and compares them with an
// expectation rebuilt from the samples, so writing and reading are checked apart from each other.
TEST_F(StoredFormsTest, PlaylistDatabaseRowsKeepTheirBytesAndReadBack)
{
    const auto dates = storedforms::dates();
    const auto maps = storedforms::maps();
    const qint64 id = *insert(storedforms::playlist(), storedforms::channels()).id;
    // The other writes of channels and a playlist: stored channels saved again (under their
    // ids), the play date, the configuration.
    QList<M3U::Channel> stored = channelsOf(id);
    // The reference is used again further down to build the expectation, so the list must not be
    // resized in between.
    M3U::Channel& changed = stored[1];
    changed.title = QString::fromUtf8("Renamed / \"ü\"");
    changed.datePlayed = dates[3];
    changed.attributes = maps[3];
    M3U::PlaylistConfiguration configuration = storedforms::playlist().configuration;
    configuration.extm3uAttributes = maps[5];
    pool->write([&](Database& db) {
        M3U::Playlist playlist = *M3UDatabase::playlist(db, storedforms::playlist().url);
        M3UDatabase::replaceChannels(db, playlist, stored, id);
        // Comes after the channels are saved, because the saved list still holds channel 3 without
        // a play date.
        M3UDatabase::setDatePlayed(db, *stored[3].id, dates[5]);
        M3UDatabase::setConfiguration(db, id, configuration);
        return 0;
    });
    const QList<QByteArray> written = pool->read(dump);
    // The sizes are asserted first, since the loop uses one index for both lists.
    ASSERT_EQ(written.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        EXPECT_EQ(written[i].toStdString(), rows[i].toStdString());

    QList<M3U::Channel> expected = storedforms::channels();
    for (M3U::Channel& channel : expected) {
        // The samples set neither group nor playlist id. A stored channel comes back with the
        // group named by its group-title attribute and with the id of its playlist, so both are
        // filled in before comparing.
        channel.group = channel.attributes.find(u"group-title");
        channel.playlistId = id;
    }
    expected[1].title = changed.title;
    expected[1].datePlayed = changed.datePlayed;
    expected[1].attributes = changed.attributes;
    expected[1].group = changed.attributes.find(u"group-title");
    expected[3].datePlayed = dates[5];
    const QList<M3U::Channel> read = channelsOf(id);
    ASSERT_EQ(read.size(), expected.size());
    for (qsizetype i = 0; i < read.size(); ++i) {
        // The database hands out the row ids, so they are taken over from what was read and the
        // other fields are compared.
        expected[i].id = read[i].id;
        EXPECT_EQ(read[i], expected[i]) << i;
    }
    const auto playlist = pool->read([&](Database& db) { return M3UDatabase::playlist(db, storedforms::playlist().url); });
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->configuration.extm3uAttributes, maps[5]);
    // Replacing the configuration must leave the other columns of the playlist as they were
    // inserted.
    EXPECT_EQ(playlist->created, storedforms::playlist().created);
    EXPECT_EQ(playlist->profile, storedforms::playlist().profile);
}

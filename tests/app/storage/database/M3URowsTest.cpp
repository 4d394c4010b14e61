// The one decoder of each playlist row kind and the columns a record saves: stored forms, NULLs,
// and rows that do not decode.
#include "tests/support/PlaylistRecords.h"
#include "tests/app/storage/database/PlaylistDatabaseFixture.h"

#include "app/storage/database/M3URows.h"
#include "platform/sql/DatabaseError.h"

#include <gtest/gtest.h>

using platform::sql::DatabaseError;
using platform::sql::Row;
using platform::sql::Value;

namespace {

M3U::Channel sampleChannel()
{
    return testsupport::richChannel();
}

// A row with the columns of `table` as stored for row `id`, with some replaced by SQL
// expressions and some left out, decoded by `decode`.
template <typename Decode>
auto decodeAltered(platform::sql::Database& db, const QString& table, qint64 id, const QMap<QString, QString>& replaced,
                   const QString& removed, Decode decode)
{
    // The column names come from the table itself, in declared order, so the helper follows the
    // schema without a list of its own.
    const auto names = db.fetchAll<QString>(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table), {},
                                            [](const Row& row) { return row.textAt(0); });
    QStringList columns;
    for (const QString& name : names) {
        if (name == removed)
            continue;
        // The alias keeps the original name, since the decoder finds columns by name. Replacing
        // index with 3.0 gives 3.0 AS "index"; an untouched column is selected under its own name.
        columns << replaced.value(name, QStringLiteral("\"%1\"").arg(name)) + QStringLiteral(" AS \"%1\"").arg(name);
    }
    // The result type is whatever the decoder returns for a row. Passing both strings to one arg
    // call fills the two places in a single pass, so a percent sign inside an expression is not
    // taken for a place.
    return db.fetchOne<decltype(decode(std::declval<const Row&>()))>(
        QStringLiteral("SELECT %1 FROM \"%2\" WHERE \"id\" = ?").arg(columns.join(','), table), {id}, decode);
}

class M3URowsTest : public PlaylistDatabaseFixture {};

} // namespace

TEST_F(M3URowsTest, ChannelRowRoundTripUsesColumnNamesAndStoredForms)
{
    // Names are qualified with the table and quoted. Both index and group are SQL keywords and
    // would not parse bare.
    EXPECT_EQ(M3URows::channelColumns(), R"("channel"."id","channel"."index","channel"."title","channel"."duration",)"
                                         R"("channel"."urlString","channel"."attributes","channel"."group",)"
                                         R"("channel"."httpAttributes","channel"."pIndex","channel"."datePlayed","channel"."playlistId")");
    EXPECT_EQ(M3URows::channelTable, "channel");
    const M3U::Playlist playlist = insert(makePlaylist("http://example.com/a.m3u"), {sampleChannel()});
    // Read as raw text, past the decoder. A round trip alone would not notice a stored form that
    // changed in the writer and the reader together.
    const auto stored = pool->read([](Database& db) {
        return *db.fetchOne<QStringList>(R"(SELECT "attributes", "datePlayed" FROM "channel")", {},
                                         [](const Row& row) { return QStringList{row.textAt(0), row.textAt(1)}; });
    });
    // The exact text is compared, so sorted keys, no spaces and escaped slashes are part of the
    // stored form.
    EXPECT_EQ(stored[0], QStringLiteral(R"({"group-title":"News","tvg-id":"news.de","tvg-logo":"http:\/\/logo\/x.png"})"));
    EXPECT_EQ(stored[1], "2024-05-06 07:08:09.123");

    const M3U::Channel read = channelsOf(*playlist.id).at(0);
    M3U::Channel expected = sampleChannel();
    // The id and the playlist id are given on insert, so they are copied over before the
    // comparison. The remaining fields have to survive as they were.
    expected.id = read.id;
    expected.playlistId = playlist.id;
    EXPECT_EQ(read, expected);

    M3U::Channel fresh;
    fresh.title = "t";
    const auto columns = M3URows::channelRow(fresh);
    // The name has to be one the row contains, as the search result is dereferenced at once.
    const auto value = [&](const char* name) {
        return std::find_if(columns.begin(), columns.end(), [&](const auto& column) { return column.first == name; })->second;
    };
    // A record's id is not among the columns it saves.
    EXPECT_TRUE(std::none_of(columns.begin(), columns.end(), [](const auto& column) { return column.first == "id"; }));
    EXPECT_TRUE(value("group").isNull());
    EXPECT_TRUE(value("datePlayed").isNull());
    EXPECT_TRUE(value("playlistId").isNull());
    // An empty map is stored as an empty JSON object, unlike the absent group and dates, which
    // become NULL.
    EXPECT_EQ(value("attributes"), Value("{}"));
}

TEST_F(M3URowsTest, ChannelRowWithBadColumnFailsTheFetch)
{
    const M3U::Playlist playlist = insert(makePlaylist("http://example.com/a.m3u"), {sampleChannel()});
    const qint64 id = *channelsOf(*playlist.id).at(0).id;
    // Each case spoils one column of a row that otherwise decodes: an array where a map belongs, a
    // number as a map value, text that is not JSON, NULL in a required column, quoted digits for
    // an integer, a missing column and an unreadable date.
    const struct {
        const char* column;
        const char* value; // an SQL expression; nothing: the column is left out
    } cases[] = {
        {"attributes", "'[1,2]'"},
        {"attributes", R"('{"a":1}')"},
        {"httpAttributes", "'not json'"},
        {"title", "NULL"},
        {"index", "'3'"},
        {"urlString", nullptr},
        {"datePlayed", "'yesterday'"},
    };
    pool->read([&](Database& db) {
        for (const auto& c : cases) {
            // With an expression the column is replaced and none is removed; without one nothing
            // is replaced and the column is left out of the SELECT.
            const QMap<QString, QString> replaced = c.value ? QMap<QString, QString>{{c.column, c.value}} : QMap<QString, QString>{};
            EXPECT_THROW(decodeAltered(db, "channel", id, replaced, c.value ? QString() : c.column, M3URows::channel), DatabaseError)
                << c.column;
        }
        // These three are optional in the record, so NULL decodes to an absent value, while NULL
        // in title fails above.
        const auto read = decodeAltered(db, "channel", id, {{"id", "NULL"}, {"group", "NULL"}, {"datePlayed", "NULL"}}, {}, M3URows::channel);
        EXPECT_FALSE(read->id || read->group || read->datePlayed);
        // Kinds the fast path does not take still decode: an integral real, seconds since 1970,
        // a map in another JSON form.
        const auto other = decodeAltered(db, "channel", id,
                                         {{"index", "3.0"}, {"datePlayed", "1715000000"}, {"attributes", R"('{ "b" : "2", "a" : "1" }')"}}, {},
                                         M3URows::channel);
        // 3.0 is a real without a fraction and is accepted, whereas the text '3' in the cases
        // above is refused.
        EXPECT_EQ(other->index, 3);
        // The replacement has no SQL quotes, so the decoder meets an integer here and not text.
        EXPECT_EQ(other->datePlayed, QDateTime::fromSecsSinceEpoch(1715000000, QTimeZone::utc()));
        EXPECT_EQ(other->attributes, (M3U::TextMap{{"a", "1"}, {"b", "2"}}));
        return 0;
    });
}

TEST_F(M3URowsTest, PlaylistRowRoundTripAndUndecodableRows)
{
    // The time is 5 ms past midnight, so losing the milliseconds would show in the stored text and
    // in the comparison.
    M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::xtc, QUrl("http://portal:8080?username=u&password=p"), QString("Portal"), 1,
                                                 QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0, 5), QTimeZone::utc()), 0x123456, true);
    playlist.profile = {{"k", "v"}};
    playlist.configuration.refreshFrequency = M3U::RefreshFrequency::daily;
    EXPECT_EQ(M3URows::playlistColumns(), R"("playlist"."id","playlist"."type","playlist"."url","playlist"."title","playlist"."order",)"
                                          R"("playlist"."created","playlist"."updated","playlist"."isShared","playlist"."color",)"
                                          R"("playlist"."configuration","playlist"."profile")");
    const M3U::Playlist stored = insert(playlist, {});
    pool->read([&](Database& db) {
        const auto raw = *db.fetchOne<QStringList>(R"(SELECT "created", "type", "isShared" FROM "playlist")", {}, [](const Row& row) {
            return QStringList{row.textAt(0), row.textAt(1), row.textAt(2)};
        });
        // The type is stored by name and the flag as 1. The date keeps its three-digit fraction,
        // with 5 ms written as .005.
        EXPECT_EQ(raw, QStringList({"2024-01-01 00:00:00.005", "xtc", "1"}));
        // With nothing replaced or removed the helper yields the row as it is, which shows that
        // the failures below come from the alterations.
        EXPECT_EQ(decodeAltered(db, "playlist", *stored.id, {}, {}, M3URows::playlist), stored);

        EXPECT_THROW(decodeAltered(db, "playlist", *stored.id, {{"type", "'m3u8'"}}, {}, M3URows::playlist), DatabaseError);
        // The daily frequency set above is stored as 10, and the edit turns it into 15, which has
        // to be refused. It works on the JSON text: if the key or spacing were written
        // differently, replace would change nothing and the row would decode.
        EXPECT_THROW(decodeAltered(db, "playlist", *stored.id,
                                   {{"configuration", R"(replace("configuration", '"refreshFrequency":10', '"refreshFrequency":15'))"}}, {},
                                   M3URows::playlist),
                     DatabaseError);
        // A column missing from the result is an error for playlists too, not a reason to fall
        // back to a default.
        EXPECT_THROW(decodeAltered(db, "playlist", *stored.id, {}, "color", M3URows::playlist), DatabaseError);
        return 0;
    });
}

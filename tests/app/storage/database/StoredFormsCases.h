/*
 * Supplies fixed samples in which position is part of the meaning: the test looks up the recorded
 * bytes of a date or a map by its index in the list. The playlist and the channels are put
 * together from the same lists, so moving or changing one entry also changes the rows expected for
 * the whole database.
 */
#pragma once

// The values whose stored bytes tests/data/storage/stored-forms.txt holds, as the stores wrote
// them before their codecs became one: dates, maps of texts, and a playlist with channels.

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylist.h"

#include <QList>
#include <QTimeZone>

namespace storedforms {

inline QList<QDateTime> dates()
{
    // Edge cases of a date: milliseconds that need leading zeros (7 and 50), the epoch and the
    // millisecond before it, a leap day, the first second past a signed 32-bit count, and the end
    // of year 9999. Two dates are not in UTC: half past midnight in Berlin on 1 January 2000 is
    // still 23:30 on 31 December 1999 in UTC.
    return {
        QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), QTimeZone::utc()),
        QDateTime(QDate(2000, 1, 1), QTime(0, 30, 5, 7), QTimeZone("Europe/Berlin")),
        QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()),
        QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
        QDateTime(QDate(2000, 2, 29), QTime(12, 0, 0, 50), QTimeZone::utc()),
        QDateTime(QDate(2038, 1, 19), QTime(3, 14, 8), QTimeZone::utc()),
        QDateTime(QDate(1900, 3, 1), QTime(1, 2, 3, 400), QTimeZone(-5 * 3600)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), QTimeZone::utc()),
    };
}

inline QList<M3U::TextMap> maps()
{
    // Edge cases of JSON text: an empty map, quotes, backslashes, slashes, control characters up
    // to NUL, text beyond ASCII with a surrogate pair, keys given out of sorted order, and an
    // empty key with an empty value.
    return {
        {},
        {{"group-title", "News"}},
        {{"tvg-logo", "http://logo.example/a b.png"}, {"tvg-id", "a.uk"}, {"group-title", "UK | News"}},
        {{"quote", "say \"hi\" \\ back"}, {"controls", QString("tab\there\nnew\rline\b\f") + QChar(0x01) + QChar(0x1f) + QChar(0x7f)}},
        {{QString::fromUtf8("ключ"), QString::fromUtf8("Спорт ★ 🎬 é")}, {"ascii", "x"}, {"Zed", "upper first"}},
        {{"", ""}, {"nul", QString(QChar(0))}, {"slashes", "//a\\/b/"}},
    };
}

inline M3U::Playlist playlist()
{
    M3U::Playlist playlist = M3U::Playlist::make(M3U::PlaylistType::xtc, QUrl("http://portal.example:8080/get.php?username=u&password=p%2Fq"),
                                                 QString::fromUtf8("Portal \"ü\" / TV"), 3, dates()[1], 0x123456, true);
    playlist.updated = dates()[0];
    playlist.profile = maps()[4];
    playlist.configuration.extm3uAttributes = maps()[2];
    return playlist;
}

inline QList<M3U::Channel> channels()
{
    QList<M3U::Channel> channels;
    const QList<M3U::TextMap> attributeMaps = maps();
    for (int i = 0; i < attributeMaps.size(); ++i) {
        M3U::Channel channel;
        channel.index = i;
        channel.title = QString::fromUtf8("Channel %1 — ★").arg(i);
        // Gives 0, -1, 25, -1, 50, -1 for the six maps.
        channel.duration = i % 2 ? -1 : 12.5 * i;
        channel.urlString = QStringLiteral("http://stream.example/%1.m3u8#http://backup.example/%1").arg(i);
        channel.attributes = attributeMaps[i];
        // Shifted by three so that a channel has two different maps: channel 1 takes map 4 here
        // and channel 4 takes map 1.
        channel.httpAttributes = attributeMaps[(i + 3) % attributeMaps.size()];
        channel.pIndex = i % 3 - 1;
        // Channels 1, 3 and 5 stay without a play date, so that the empty column is stored too.
        if (i % 2 == 0)
            channel.datePlayed = dates()[i % dates().size()];
        channels.append(channel);
    }
    return channels;
}

} // namespace storedforms

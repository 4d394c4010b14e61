#pragma once

#include "app/ui/Person.h"
#include "app/xtream/XTCEpisode.h"
#include "app/xtream/XTCSeriesInfo.h"
#include "app/xtream/XTCVODInfo.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QUrl>

#include <optional>

// What the film and series screens make of an Xtream record, apart from any widget: credits,
// running times, stars, episode codes, season keys and titles, links.
namespace XTCVodFacts {

// A credits text split at every ", " (a comma alone does not split), untrimmed, empty parts kept.
QStringList splitNames(const std::optional<QString>& text);
// Directors, then actors, then cast; the cast is left out when it lists exactly the actors, in the
// same order. Empty names are dropped.
QList<Person> filmPeople(const std::optional<XTC::VODInfo>& vod);
// Directors, then cast; empty names dropped.
QList<Person> seriePeople(const std::optional<XTC::SeriesInfo>& serie);

// A film's running time: only above one second, in the abbreviated style ("1h 30m").
std::optional<QString> filmRunningTime(const platform::json::DynamicNumber& durationSecs);
// An episode's running time: whatever it sent, read as whole seconds (unreadable text reads 0).
std::optional<QString> episodeRunningTime(const std::optional<platform::json::DynamicNumber>& durationSecs);

// A header's stars out of five: the number, or the text read whole in the C locale (0 when it
// is not a number), limited to 0…5 so no portal value can upset the row.
double headerStars(const platform::json::DynamicDouble& rating5Based);
// An episode's stars out of five: half its ten-point rating, only when that rating reads above 0;
// limited to 5.
std::optional<double> episodeStars(const std::optional<platform::json::DynamicDouble>& rating);

// "S03E07" when the episode has a season and an episode number (two digits at least), else none.
std::optional<QString> episodeSubtitle(const XTC::Episode& episode);
// The code under an episode's still: the subtitle, or "SXXEXX".
QString episodeCode(const XTC::Episode& episode);
// The name on an episode's placeholder: the subtitle, or the episode's title.
QString episodePlaceholderName(const XTC::Episode& episode);

// Natural order, as a person sorts: runs of digits compare by value ("2" before "10", "01" equal
// to "1"), other runs without regard to case. -1, 0 or 1. (Qt's collator ignores its numeric mode
// in the C locale, so the rule is written out here.)
int naturalCompare(QStringView a, QStringView b);
// The season keys in natural order: runs of digits compare by value ("2" before "10"); keys that
// compare equal keep the map's order.
QStringList seasonKeys(const QMap<QString, QList<XTC::Episode>>& seasons);
std::optional<QString> firstSeasonKey(const QMap<QString, QList<XTC::Episode>>& seasons);
// The name of a season key: from the first season record numbered so, else "Season " and the key.
QString seasonTitle(const std::optional<XTC::SeriesInfo>& serie, const QString& key);

// A link a user may open from a detail screen: an http or https address, else none.
std::optional<QUrl> webLink(const std::optional<QString>& text);
std::optional<QUrl> webLink(const std::optional<QUrl>& url);

} // namespace XTCVodFacts

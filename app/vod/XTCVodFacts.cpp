#include "app/vod/XTCVodFacts.h"

#include "platform/text/AbbreviatedDuration.h"
#include "platform/text/Strings.h"


#include <algorithm>
#include <cmath>

namespace XTCVodFacts {

namespace {

const QString separator = QStringLiteral(", ");

void appendPeople(QList<Person>& people, const QString& role, const QStringList& names)
{
    for (const QString& name : names)
        if (!name.isEmpty())
            people.append({role, name});
}

double limited(double value, double maximum)
{
    if (!std::isfinite(value))
        return value > 0 ? maximum : 0;
    return std::clamp(value, 0.0, maximum);
}

} // namespace

QStringList splitNames(const std::optional<QString>& text)
{
    return text ? text->split(separator, Qt::KeepEmptyParts) : QStringList();
}

QList<Person> filmPeople(const std::optional<XTC::VODInfo>& vod)
{
    if (!vod)
        return {};
    const QStringList directors = splitNames(vod->info.director);
    const QStringList actors = splitNames(vod->info.actors);
    QStringList cast = splitNames(vod->info.cast);
    if (cast == actors)
        cast.clear();
    QList<Person> people;
    appendPeople(people, platform::text::localized("Director"), directors);
    appendPeople(people, platform::text::localized("Actor"), actors);
    appendPeople(people, platform::text::localized("Cast"), cast);
    return people;
}

QList<Person> seriePeople(const std::optional<XTC::SeriesInfo>& serie)
{
    if (!serie)
        return {};
    QList<Person> people;
    appendPeople(people, platform::text::localized("Director"), splitNames(serie->info.director));
    appendPeople(people, platform::text::localized("Cast"), splitNames(serie->info.cast));
    return people;
}

std::optional<QString> filmRunningTime(const platform::json::DynamicNumber& durationSecs)
{
    const qint64 seconds = durationSecs.intValue();
    if (seconds <= 1)
        return std::nullopt;
    return platform::text::abbreviatedDuration(seconds);
}

std::optional<QString> episodeRunningTime(const std::optional<platform::json::DynamicNumber>& durationSecs)
{
    if (!durationSecs)
        return std::nullopt;
    return platform::text::abbreviatedDuration(durationSecs->intValue());
}

double headerStars(const platform::json::DynamicDouble& rating5Based)
{
    return limited(rating5Based.value().value_or(0.0), 5);
}

std::optional<double> episodeStars(const std::optional<platform::json::DynamicDouble>& rating)
{
    const std::optional<double> value = rating ? rating->value() : std::nullopt;
    if (!value || !(*value > 0))
        return std::nullopt;
    return limited(*value * 0.5, 5);
}

std::optional<QString> episodeSubtitle(const XTC::Episode& episode)
{
    if (!episode.season || !episode.episodeNum)
        return std::nullopt;
    return QString::asprintf("S%02lldE%02lld", static_cast<long long>(*episode.season),
                             static_cast<long long>(episode.episodeNum->intValue()));
}

QString episodeCode(const XTC::Episode& episode)
{
    return episodeSubtitle(episode).value_or(QStringLiteral("SXXEXX"));
}

QString episodePlaceholderName(const XTC::Episode& episode)
{
    return episodeSubtitle(episode).value_or(episode.title);
}

int naturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    const auto run = [](QStringView text, qsizetype from) {
        const bool digits = text[from].isDigit();
        qsizetype to = from;
        while (to < text.size() && text[to].isDigit() == digits)
            ++to;
        return text.mid(from, to - from);
    };
    while (i < a.size() && j < b.size()) {
        const QStringView left = run(a, i);
        const QStringView right = run(b, j);
        i += left.size();
        j += right.size();
        int order = 0;
        if (left[0].isDigit() && right[0].isDigit()) {
            // By value: without leading zeros, the longer run is the larger number.
            QStringView l = left;
            QStringView r = right;
            while (l.size() > 1 && l[0] == u'0')
                l = l.mid(1);
            while (r.size() > 1 && r[0] == u'0')
                r = r.mid(1);
            order = l.size() != r.size() ? (l.size() < r.size() ? -1 : 1) : l.compare(r);
        } else {
            order = left.compare(right, Qt::CaseInsensitive);
        }
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

QStringList seasonKeys(const QMap<QString, QList<XTC::Episode>>& seasons)
{
    QStringList keys = seasons.keys();
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) { return naturalCompare(a, b) < 0; });
    return keys;
}

std::optional<QString> firstSeasonKey(const QMap<QString, QList<XTC::Episode>>& seasons)
{
    const QStringList keys = seasonKeys(seasons);
    return keys.isEmpty() ? std::nullopt : std::optional<QString>(keys.first());
}

QString seasonTitle(const std::optional<XTC::SeriesInfo>& serie, const QString& key)
{
    const auto numbered = [&key](const QString& format) { return platform::text::localized(format.toUtf8().constData()).arg(key); };
    if (serie) {
        const auto season = std::find_if(serie->seasons.begin(), serie->seasons.end(),
                                         [&key](const XTC::Season& s) { return QString::number(s.seasonNumber) == key; });
        if (season != serie->seasons.end()) {
            if (season->name == QStringLiteral("Season ") + key)
                return numbered(QStringLiteral("Season %1"));
            if (season->name == QStringLiteral("Series ") + key)
                return numbered(QStringLiteral("Series %1"));
            if (season->name == u"Specials") {
                // The key keeps its established spelling; in English it reads "Specials".
                const QString text = platform::text::localized("Specails");
                return text == u"Specails" ? QStringLiteral("Specials") : text;
            }
            return season->name;
        }
    }
    return numbered(QStringLiteral("Season %1"));
}

std::optional<QUrl> webLink(const std::optional<QUrl>& url)
{
    if (!url || !url->isValid() || url->host().isEmpty())
        return std::nullopt;
    const QString scheme = url->scheme().toLower();
    return scheme == u"http" || scheme == u"https" ? url : std::nullopt;
}

std::optional<QUrl> webLink(const std::optional<QString>& text)
{
    return text ? webLink(std::optional<QUrl>(QUrl(*text, QUrl::StrictMode))) : std::nullopt;
}

} // namespace XTCVodFacts

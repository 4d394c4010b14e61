#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace EPG {

// One broadcast of one guide channel.
struct ProgramInfo {
    std::optional<qint64> id;
    std::optional<qint64> guideId;
    QString channelId;
    QString title;
    QString desc;
    QDateTime start;
    QDateTime stop;

    enum class State { played, playing, notPlayYet };

    // Against the injected clock, read afresh on every call: playing from start (included) to
    // stop (excluded); played once stop lies in the past.
    State state() const;
    State state(const QDateTime& now) const;
    // stop minus start in seconds, 0 when that is not positive.
    double duration() const;
    // The catch-up window "playseek" = start-stop as yyyyMMddHHmmss in the local time zone.
    QPair<QString, QString> playseekQueryItem() const;
    // "HH:mm" in the local time zone.
    static QString timeText(const QDateTime& date);

    static std::optional<ProgramInfo> firstPlaying(const QList<ProgramInfo>& programs);

    bool operator==(const ProgramInfo&) const = default;
};

} // namespace EPG

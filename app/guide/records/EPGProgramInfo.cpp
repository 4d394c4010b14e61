#include "app/guide/records/EPGProgramInfo.h"

#include "platform/time/Clock.h"

namespace EPG {

ProgramInfo::State ProgramInfo::state() const
{
    return state(platform::Clock::current()->now());
}

ProgramInfo::State ProgramInfo::state(const QDateTime& now) const
{
    if (!(now < start) && now < stop)
        return State::playing;
    if (stop < now)
        return State::played;
    return State::notPlayYet;
}

double ProgramInfo::duration() const
{
    const qint64 ms = start.msecsTo(stop);
    return ms > 0 ? ms / 1000.0 : 0.0;
}

QPair<QString, QString> ProgramInfo::playseekQueryItem() const
{
    const QTimeZone zone = platform::Clock::current()->timeZone();
    const auto text = [&](const QDateTime& date) {
        return date.toTimeZone(zone).toString(QStringLiteral("yyyyMMddHHmmss"));
    };
    return {QStringLiteral("playseek"), text(start) + QLatin1Char('-') + text(stop)};
}

QString ProgramInfo::timeText(const QDateTime& date)
{
    return date.toTimeZone(platform::Clock::current()->timeZone()).toString(QStringLiteral("HH:mm"));
}

std::optional<ProgramInfo> ProgramInfo::firstPlaying(const QList<ProgramInfo>& programs)
{
    const QDateTime now = platform::Clock::current()->now();
    for (const ProgramInfo& program : programs)
        if (program.state(now) == State::playing)
            return program;
    return std::nullopt;
}

} // namespace EPG

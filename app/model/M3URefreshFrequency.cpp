/*
 * Maps refresh frequencies to their stored numbers, titles and intervals, and reads the app-wide
 * choice from the user defaults. The setting may be held as a double, an integer, text or bytes;
 * each of these is reduced to a double and passed to refreshFrequencyFromRawValue, which accepts
 * exact matches with rawValue only.
 */
#include "app/model/M3URefreshFrequency.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/settings/UserDefaults.h"

#include <QCoreApplication>

namespace M3U {

// These numbers are identifiers, not durations: daily is 10 here, while its interval is 86,400
// seconds.
double rawValue(RefreshFrequency frequency)
{
    switch (frequency) {
    case RefreshFrequency::daily: return 10;
    case RefreshFrequency::weekly: return 20;
    case RefreshFrequency::monthly: return 30;
    case RefreshFrequency::disabled: return 0;
    }
    return 0;
}

std::optional<RefreshFrequency> storedAppRefreshFrequency()
{
    const auto stored = platform::settings::UserDefaults::standard().object(platform::settings::keys::iptvRefreshFrequency);
    if (!stored)
        return std::nullopt;
    if (const auto* number = std::get_if<double>(&*stored))
        return refreshFrequencyFromRawValue(*number);
    if (const auto* integer = std::get_if<qint64>(&*stored))
        return refreshFrequencyFromRawValue(double(*integer));
    QByteArray json;
    if (const auto* text = std::get_if<QString>(&*stored))
        json = text->toUtf8();
    else if (const auto* data = std::get_if<QByteArray>(&*stored))
        json = *data;
    // A setting of any other type leaves the text empty, so the parse fails and the result is
    // nothing. Text " 20 " is trimmed, parsed as 20 and read as weekly.
    bool ok = false;
    const double raw = json.trimmed().toDouble(&ok);
    return ok ? refreshFrequencyFromRawValue(raw) : std::nullopt;
}

std::optional<RefreshFrequency> refreshFrequencyFromRawValue(double raw)
{
    for (RefreshFrequency frequency : allRefreshFrequencies) {
        // Comparing doubles with == works because the raw values are small whole numbers, which a
        // double holds exactly; 10.5 matches none.
        if (raw == rawValue(frequency))
            return frequency;
    }
    return std::nullopt;
}

QString title(RefreshFrequency frequency)
{
    switch (frequency) {
    case RefreshFrequency::daily: return QCoreApplication::translate("M3U::RefreshFrequency", "Daily");
    case RefreshFrequency::weekly: return QCoreApplication::translate("M3U::RefreshFrequency", "Weekly");
    case RefreshFrequency::monthly: return QCoreApplication::translate("M3U::RefreshFrequency", "Monthly");
    case RefreshFrequency::disabled: return QCoreApplication::translate("M3U::RefreshFrequency", "Disabled");
    }
    return {};
}

std::optional<std::chrono::seconds> refreshInterval(RefreshFrequency frequency)
{
    switch (frequency) {
    case RefreshFrequency::daily: return std::chrono::seconds(86'400);
    case RefreshFrequency::weekly: return std::chrono::seconds(604'800);
    // A month is a fixed 30 days: 30 * 86,400 = 2,592,000 seconds.
    case RefreshFrequency::monthly: return std::chrono::seconds(2'592'000);
    case RefreshFrequency::disabled: return std::nullopt;
    }
    return std::nullopt;
}

} // namespace M3U

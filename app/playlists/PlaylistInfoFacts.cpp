/*
 * Works out the texts and choices of a playlist's information sheet from plain values. The make
 * function fills the facts one by one and leaves an optional one empty when its condition fails,
 * so that the sheet can drop the row. Dates and numbers follow the default locale.
 */
#include "app/playlists/PlaylistInfoFacts.h"

#include "app/model/MaskedLinkText.h"
#include "app/model/UrlText.h"

#include <QCoreApplication>
#include <QLocale>
#include <QMimeDatabase>

namespace {
QString tr(const char* text)
{
    // The context is named by hand because this is a free function; translations are looked up
    // under that name.
    return QCoreApplication::translate("PlaylistInfoView", text);
}

QString dateText(const QDateTime& date)
{
    const QLocale locale;
    return locale.toString(date.toLocalTime().date(), QLocale::LongFormat) + u' '
        + locale.toString(date.toLocalTime().time(), QLocale::ShortFormat);
}

QString mimeDescription(const QString& name)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(name);
    // An unknown type, or one without a description, is shown by its MIME name.
    return type.isValid() && !type.comment().isEmpty() ? type.comment() : name;
}
} // namespace

QString PlaylistInfoFacts::m3uKind(const QUrl& url)
{
    const bool text = model::pathExtension(url).compare(u"txt", Qt::CaseInsensitive) == 0;
    return mimeDescription(text ? QStringLiteral("text/plain") : QStringLiteral("audio/x-mpegurl"));
}

QString PlaylistInfoFacts::fileSizeText(qint64 bytes)
{
    const QLocale locale;
    // Rounds to the nearest kilobyte but never below 1: 200 bytes give 1 KB, 1,499 give 1 KB and
    // 1,500 give 2 KB.
    if (bytes < 1000 * 1000)
        return locale.toString(std::max<qint64>(1, (bytes + 500) / 1000)) + QStringLiteral(" KB");
    const double megabytes = double(bytes) / 1e6;
    // One decimal below 100 MB and none from there on: 2,540,000 bytes give 2.5 MB, 123,400,000
    // give 123 MB.
    return locale.toString(megabytes, 'f', megabytes < 100 ? 1 : 0) + QStringLiteral(" MB");
}

PlaylistInfoFacts PlaylistInfoFacts::make(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription,
                                          const Inputs& inputs)
{
    PlaylistInfoFacts facts;
    const M3U::PlaylistConfiguration& configuration = playlist.configuration;
    facts.name = playlist.title;
    facts.urlText = M3U::maskedLinkText(playlist.url, M3U::LinkTextForm::decoded, M3U::LinkSecrets::of(playlist));
    switch (playlist.type) {
    case M3U::PlaylistType::xtc:
        facts.kind = QStringLiteral("Xtream Codes");
        break;
    case M3U::PlaylistType::stb:
        facts.kind = QStringLiteral("Stalker Portal");
        break;
    case M3U::PlaylistType::m3u:
        facts.kind = m3uKind(playlist.url);
        break;
    }
    if (configuration.size >= 1)
        facts.size = fileSizeText(configuration.size);
    facts.sync = playlist.isShared ? tr("All Devices") : tr("This Device Only");
    facts.updated = dateText(playlist.updated);
    facts.created = dateText(playlist.created);
    // A record without a device name gets no row, even when this device made it.
    if (subscription && subscription->deviceName)
        facts.createdBy = subscription->deviceIdentifier == inputs.deviceIdentity ? tr("This Device") : *subscription->deviceName;
    if (inputs.developerMode && configuration.etag)
        facts.etag = *configuration.etag;
    facts.managesGroups = !configuration.groups.isEmpty();
    // The playlist's own frequency wins, then the app's, then disabled.
    facts.frequency = configuration.refreshFrequency.value_or(inputs.appFrequency.value_or(M3U::RefreshFrequency::disabled));
    facts.userAgentLabel = configuration.userAgent.value_or(tr("Optional"));
    facts.guideURLs = playlist.tvgURLs();
    return facts;
}

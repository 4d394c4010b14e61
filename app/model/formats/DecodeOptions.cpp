#include "app/model/formats/DecodeOptions.h"

#include "platform/settings/AppDefaults.h"

#include <QLoggingCategory>

namespace model {

namespace {
Q_LOGGING_CATEGORY(lcPlaylistReader, "corp.velquin.zuml.PlaylistReader", QtInfoMsg)
}

void writeDiagnosticToLog(const QString& line)
{
    qCDebug(lcPlaylistReader).noquote() << line;
}

void writeNoteToLog(const QString& line)
{
    qCInfo(lcPlaylistReader).noquote() << line;
}

DecodeOptions DecodeOptions::fromSettings()
{
    DecodeOptions options;
    const qint64 limit = platform::settings::AppDefaults<qint64>::valueForKey(playlistSizeLimitKey, defaultPlaylistSizeLimit);
    options.maxBytes = limit > 0 ? limit : defaultPlaylistSizeLimit;
    if (!lcPlaylistReader().isDebugEnabled())
        options.diagnostics = nullptr;
    return options;
}

} // namespace model

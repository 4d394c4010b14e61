#include "app/model/formats/DecodeOptions.h"

#include "platform/settings/AppDefaults.h"

#include <cstdio>

namespace model {

void writeDiagnosticToStandardOutput(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

DecodeOptions DecodeOptions::fromSettings()
{
    DecodeOptions options;
    const qint64 limit = platform::settings::AppDefaults<qint64>::valueForKey(playlistSizeLimitKey, defaultPlaylistSizeLimit);
    options.maxBytes = limit > 0 ? limit : defaultPlaylistSizeLimit;
    return options;
}

} // namespace model

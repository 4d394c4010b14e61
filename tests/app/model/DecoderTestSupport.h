#pragma once

#include "app/model/M3UError.h"
#include "app/model/formats/M3UPlaylistDecoder.h"
#include "app/model/formats/TXTPlaylistDecoder.h"
#include "tests/support/Thrown.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace modeltest {

inline const QUrl listUrl{QStringLiteral("http://lists.example/list.m3u")};

// Options whose notes land in a list the test reads.
struct CollectedDiagnostics {
    std::shared_ptr<QStringList> lines = std::make_shared<QStringList>();
    model::DecodeOptions options(qint64 maxBytes = model::defaultPlaylistSizeLimit) const
    {
        model::DecodeOptions o;
        o.maxBytes = maxBytes;
        o.diagnostics = [lines = lines](const QString& line) { lines->append(line); };
        o.notes = o.diagnostics;
        return o;
    }
};

inline PlaylistDecodeResult parseM3U(const QByteArray& text, QStringList* diagnostics = nullptr)
{
    CollectedDiagnostics collected;
    auto result = M3UPlaylistDecoder(collected.options()).parse(text, listUrl);
    if (diagnostics)
        *diagnostics = *collected.lines;
    return result;
}

inline PlaylistDecodeResult parseTXT(const QByteArray& text)
{
    CollectedDiagnostics collected;
    return TXTPlaylistDecoder(collected.options()).parse(text, listUrl);
}

// The kind of M3UError a parse throws; nothing when it succeeds.
template <typename Parse>
std::optional<M3UError::Kind> errorOf(Parse&& parse)
{
    const auto error = testsupport::thrown<M3UError>(std::forward<Parse>(parse));
    return error ? std::optional(error->kind()) : std::nullopt;
}

inline QByteArray fixture(const QString& name)
{
    QFile file(QStringLiteral(MIRELO_TEST_DATA_DIR "/m3u/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace modeltest

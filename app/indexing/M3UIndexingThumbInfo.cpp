#include "app/indexing/M3UIndexingThumbInfo.h"

#include "platform/crypto/Digest.h"
#include "platform/sql/DatabaseError.h"
#include "platform/sql/Row.h"

#include <QJsonArray>
#include <QJsonDocument>

using platform::sql::DatabaseError;

QString M3UIndexingThumbInfo::key(const QUrl& url)
{
    return platform::crypto::md5(urlText(url));
}

QString M3UIndexingThumbInfo::encodeDimension(QSizeF size)
{
    QJsonArray array{size.width(), size.height()};
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

std::optional<QSizeF> M3UIndexingThumbInfo::decodeDimension(const QString& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    if (array.size() != 2 || !array.at(0).isDouble() || !array.at(1).isDouble())
        return std::nullopt;
    return QSizeF(array.at(0).toDouble(), array.at(1).toDouble());
}

M3UIndexingThumbInfo M3UIndexingThumbInfo::fromRow(const platform::sql::Row& row)
{
    M3UIndexingThumbInfo info;
    info.videoURL = QUrl(row.text(u"videoURL"), QUrl::StrictMode);
    if (!info.videoURL.isValid())
        throw DatabaseError::decoding(QStringLiteral("ThumbInfo.videoURL is no URL"));
    info.loadingTime = uint64_t(row.int64(u"loadingTime"));
    switch (row.int64(u"screenshotStatus")) {
    case -1: info.screenshotStatus = M3UIndexingScreenshotStatus::openFileFailed; break;
    case 0: info.screenshotStatus = M3UIndexingScreenshotStatus::success; break;
    default: throw DatabaseError::decoding(QStringLiteral("ThumbInfo.screenshotStatus has no case"));
    }
    const auto dimension = decodeDimension(row.text(u"videoDimension"));
    if (!dimension)
        throw DatabaseError::decoding(QStringLiteral("ThumbInfo.videoDimension is no size"));
    info.videoDimension = *dimension;
    info.fps = row.int64(u"fps");
    return info;
}

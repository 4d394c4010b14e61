#include "app/model/M3UError.h"

#include "app/model/M3UPlaylist.h"

#include "platform/net/HttpClient.h"

#include <QCoreApplication>

static QString tr(const char* text)
{
    return QCoreApplication::translate("M3UError", text);
}

M3UError::M3UError(Kind kind, QString message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message))
{
}

M3UError M3UError::decodeWithEmptyChannels(const QUrl& url)
{
    M3UError error(Kind::decodeWithEmptyChannelsError,
                   tr("No channels found in playlist for url '%1'.").arg(platform::net::redactedUrl(url)));
    error.url_ = url;
    return error;
}

M3UError M3UError::objectPlaylistUnexpectedNilId(const M3U::Playlist& playlist)
{
    M3UError error(Kind::objectPlaylistUnexpectedNilIdError,
                   tr("Playlist id should be non nil for '%1'.").arg(playlist.title));
    error.playlist_ = std::make_shared<const M3U::Playlist>(playlist);
    return error;
}

M3UError M3UError::encodeTypeUnsupport()
{
    return M3UError(Kind::encodeTypeUnsupportError, tr("Unsupported encode type."));
}

M3UError M3UError::decodeData()
{
    return M3UError(Kind::decodeDataError, tr("Data cannot be decoded."));
}

M3UError M3UError::decodeDataFoundHTML()
{
    // An HTML page has no text of its own: to the user it is data that cannot be decoded.
    return M3UError(Kind::decodeDataFoundHTMLError, tr("Data cannot be decoded."));
}

M3UError M3UError::subscribePlaylistAlreadyExist()
{
    return M3UError(Kind::subscribePlaylistAlreadyExistError, tr("Playlist already subscribed."));
}

M3UError M3UError::decodeDataTooLarge(qint64 limitBytes)
{
    return M3UError(Kind::decodeDataTooLargeError,
                    tr("Playlist is larger than %1 MB and cannot be read.").arg(limitBytes / (1024 * 1024)));
}

M3UError M3UError::localSourceNotAFile()
{
    return M3UError(Kind::localSourceNotAFileError, tr("Only a regular file can be read as a playlist."));
}

M3UHTTPResponseError::M3UHTTPResponseError(Kind kind, QString message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(std::move(message))
{
}

M3UHTTPResponseError M3UHTTPResponseError::notModified()
{
    return M3UHTTPResponseError(Kind::notModified, QCoreApplication::translate("M3UHTTPResponseError", "Data not modified"));
}

#pragma once

#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

namespace M3U {
struct Playlist;
}

// A playlist that cannot be read, written or stored. The message is fixed per case; a URL in it
// is shown without its credentials.
class M3UError : public std::runtime_error {
public:
    enum class Kind {
        decodeWithEmptyChannelsError,
        objectPlaylistUnexpectedNilIdError,
        encodeTypeUnsupportError,
        decodeDataError,
        decodeDataFoundHTMLError,
        subscribePlaylistAlreadyExistError,
        // The body is larger than the playlist size limit, so it is not read at all.
        decodeDataTooLargeError,
        // A local source that is not a regular file (a device, a pipe, a folder): it has no
        // size to check and may never end, so it is not read.
        localSourceNotAFileError,
    };

    static M3UError decodeWithEmptyChannels(const QUrl& url);
    static M3UError objectPlaylistUnexpectedNilId(const M3U::Playlist& playlist);
    static M3UError encodeTypeUnsupport();
    static M3UError decodeData();
    static M3UError decodeDataFoundHTML();
    static M3UError subscribePlaylistAlreadyExist();
    static M3UError decodeDataTooLarge(qint64 limitBytes);
    static M3UError localSourceNotAFile();

    Kind kind() const { return kind_; }
    // The localised message shown to the user.
    QString message() const { return message_; }
    // The URL of decodeWithEmptyChannelsError; empty otherwise.
    const QUrl& url() const { return url_; }
    // The playlist of objectPlaylistUnexpectedNilIdError; null otherwise.
    const M3U::Playlist* playlist() const { return playlist_.get(); }

private:
    M3UError(Kind kind, QString message);
    Kind kind_;
    QString message_;
    QUrl url_;
    std::shared_ptr<const M3U::Playlist> playlist_;
};

// A conditional download whose playlist did not change.
class M3UHTTPResponseError : public std::runtime_error {
public:
    enum class Kind { notModified };

    static M3UHTTPResponseError notModified();

    Kind kind() const { return kind_; }
    QString message() const { return message_; }

private:
    M3UHTTPResponseError(Kind kind, QString message);
    Kind kind_;
    QString message_;
};

#pragma once

#include "app/model/M3UPlaylist.h"
#include "app/model/M3URefreshFrequency.h"
#include "app/storage/subscriptions/Subscription.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

// What a playlist's information sheet shows, worked out from the stored playlist, its record
// and the settings, with no widget in sight. An absent row is an empty optional.
struct PlaylistInfoFacts {
    QString name;
    QString urlText; // decoded, credentials hidden
    QString kind;
    std::optional<QString> size;
    QString sync;
    QString updated;
    QString created;
    std::optional<QString> createdBy;
    std::optional<QString> etag;
    bool managesGroups = false;
    M3U::RefreshFrequency frequency = M3U::RefreshFrequency::disabled;
    QString userAgentLabel;
    QList<QUrl> guideURLs;

    struct Inputs {
        std::optional<QUuid> deviceIdentity; // this device's token as a UUID, when it reads
        bool developerMode = false;
        std::optional<M3U::RefreshFrequency> appFrequency; // "com.qazu.iptv.RefreshFrequency"
    };
    static PlaylistInfoFacts make(const M3U::Playlist& playlist, const std::optional<Subscription>& subscription,
                                  const Inputs& inputs);

    // "Kind" of an M3U source: the plain-text description for a ".txt" address (any case), else
    // the M3U playlist's, as the MIME database describes them.
    static QString m3uKind(const QUrl& url);
    // A size in kilobytes or megabytes, decimal units.
    static QString fileSizeText(qint64 bytes);
};

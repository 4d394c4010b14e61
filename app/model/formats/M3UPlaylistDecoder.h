#pragma once

#include "app/model/formats/DecodeOptions.h"
#include "app/model/formats/M3UDecodable.h"

#include <functional>

// Reads extended M3U / M3U8 lists: "#EXTINF" entries with their attributes, "#EXTGRP" groups,
// "#EXTVLCOPT:" HTTP options and the "#EXTM3U" guide header.
class M3UPlaylistDecoder final : public M3UDecodable {
public:
    explicit M3UPlaylistDecoder(model::DecodeOptions options = model::DecodeOptions::fromSettings())
        : options_(std::move(options)) {}

    QCoro::Task<PlaylistDecodeResult> decode(QByteArray data, QUrl url) const override;

    // The same read on the calling thread. `url` only names the playlist in the no-channels error.
    PlaylistDecodeResult parse(const QByteArray& data, const QUrl& url) const;
    // The same, handing the channels to `sink` in batches, in order, as they are read: the result
    // then holds none. A failure may come after some batches.
    using ChannelSink = std::function<void(QList<M3U::Channel>)>;
    PlaylistDecodeResult parse(const QByteArray& data, const QUrl& url, const ChannelSink& sink) const;
    // How many entries a body holds at most: its entry tags.
    static qsizetype entryCount(const QByteArray& data);

private:
    model::DecodeOptions options_;
};

#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/formats/DecodeOptions.h"
#include "app/model/formats/M3UDecodable.h"
#include "app/model/formats/TextBlock.h"

#include <QList>

#include <string_view>

// Reads plain-text lists: "name,URL" lines, and "group,#genre#" lines that open a group.
class TXTPlaylistDecoder final : public M3UDecodable {
public:
    explicit TXTPlaylistDecoder(model::DecodeOptions options = model::DecodeOptions::fromSettings())
        : options_(std::move(options)) {}

    QCoro::Task<PlaylistDecodeResult> decode(QByteArray data, QUrl url) const override;
    PlaylistDecodeResult parse(const QByteArray& data, const QUrl& url) const;

    // The line rule, one UTF-8 line at a time, for readers that get lines as they arrive.
    class LineReader {
    public:
        void read(std::string_view line);
        void reserve(qsizetype channels) { channels_.reserve(channels); }
        const QList<M3U::Channel>& channels() const { return channels_; }
        QList<M3U::Channel> takeChannels() { return std::move(channels_); }

    private:
        M3U::TextMap groupAttributes_;
        QString lastGroupTitle_;
        QList<M3U::Channel> channels_;
        model::TextBlock textBlock_;
    };

private:
    model::DecodeOptions options_;
};

#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace orvane {

// One audio, video or subtitle track of the engine. Shared: two tracks are the same only when
// they are the same object.
class MPVTrack {
public:
    enum class TrackType { audio, video, sub, secondSub };
    static QString rawValue(TrackType type);
    static std::optional<TrackType> trackType(const QString& rawValue);
    static const char* selectionProperty(TrackType type); // "aid", "vid", "sid", "secondary-sid"

    MPVTrack(int64_t id, TrackType type, bool isDefault, bool isForced, bool isSelected, bool isExternal);

    int64_t id = 0;
    TrackType type;
    std::optional<int64_t> srcId;
    std::optional<QString> title;
    std::optional<QString> lang;
    bool isDefault = false;
    bool isForced = false;
    bool isSelected = false;
    bool isExternal = false;
    std::optional<QString> externalFilename;
    std::optional<QString> codec;
    std::optional<int64_t> demuxW;
    std::optional<int64_t> demuxH;
    std::optional<int64_t> demuxChannelCount;
    std::optional<QString> demuxChannels;
    std::optional<int64_t> demuxSamplerate;
    std::optional<double> demuxFps;
    bool isAlbumart = false;
    std::optional<int64_t> ffIndex;
    std::optional<QString> decoderDesc;

    QString label() const;
    QString numberedLabel() const { return QStringLiteral("#%1 %2").arg(id).arg(label()); }

    // The shared "none" selections of the player screens.
    static const std::shared_ptr<MPVTrack>& noneVideo();
    static const std::shared_ptr<MPVTrack>& noneAudio();
    static const std::shared_ptr<MPVTrack>& noneSub();
    static const std::shared_ptr<MPVTrack>& noneSecondSub();
};

using MPVTrackRef = std::shared_ptr<MPVTrack>;

} // namespace orvane

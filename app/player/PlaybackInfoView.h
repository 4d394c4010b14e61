#pragma once

#include "Orvane/model/MPVTrack.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <optional>

class QLabel;
class QVBoxLayout;
class PanelTopBar;

namespace M3U {
class PlaylistInfo;
}
namespace orvane {
class PlaybackInfo;
class PlayctrlInfo;
}
namespace ui {
class ImageLoader;
}

// The channel panel's information pane: the playing channel (name, number, each of its links with
// a copy button) and a card per video, audio and subtitle track the player found, with the live
// bit rate of the selected ones; an audio card of a track that is not playing switches the audio
// to it. The bit rates refresh every second while the pane is open, from the player's own poll.
class PlaybackInfoView : public QWidget {
    Q_OBJECT
public:
    enum class TrackKind { video, audio, sub };
    struct Row {
        QString label; // "Codec"
        QString value;
        bool operator==(const Row&) const = default;
    };

    PlaybackInfoView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo, orvane::PlayctrlInfo& playctrlInfo,
                     ui::ImageLoader* loader = nullptr, QWidget* parent = nullptr);

    // "Video 1", "Audio 2", "Subtitle 3".
    static QString cardTitle(const orvane::MPVTrack& track, TrackKind kind);
    // The card's rows in order; an absent field drops its row. The bit rate shows on the selected
    // track only.
    static QList<Row> rows(const orvane::MPVTrack& track, TrackKind kind, const std::optional<QString>& bitrate);
    // The first flag of default, forced, selected, external, as its key ("track.default").
    static std::optional<QString> propertyKey(const orvane::MPVTrack& track);
    static std::optional<QString> propertyText(const orvane::MPVTrack& track);
    static QString sampleRateText(int64_t hertz); // "48 kHZ"
    static QString fpsText(double fps);           // "25.0"

    PanelTopBar* topBar() const { return topBar_; }
    QWidget* page() const { return page_; }
    // The bit-rate texts as the pane last read them.
    const std::optional<QString>& videoBitrate() const { return vbitrate_; }
    const std::optional<QString>& audioBitrate() const { return abitrate_; }
    bool isRefreshing() const { return timer_.isActive(); }
    // One refresh of the bit rates, as each second brings while open.
    void refreshBitrates();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRebuild();
    void rebuild();
    void followTimer();
    QWidget* channelCard();
    QWidget* logoHeader();
    QWidget* trackCard(const orvane::MPVTrackRef& track, TrackKind kind);

    M3U::PlaylistInfo& playlistInfo_;
    orvane::PlaybackInfo& playbackInfo_;
    orvane::PlayctrlInfo& playctrlInfo_;
    ui::ImageLoader* loader_;
    PanelTopBar* topBar_;
    QVBoxLayout* column_;
    QPointer<QWidget> page_;
    QTimer timer_;
    std::optional<QString> vbitrate_;
    std::optional<QString> abitrate_;
    QList<QPointer<QLabel>> videoBitrateLabels_;
    QList<QPointer<QLabel>> audioBitrateLabels_;
    bool rebuildPending_ = false;
    bool stale_ = false; // something changed while the pane was closed: it builds on opening
};

#pragma once

#include "Orvane/nowplaying/NowPlayableArtworkService.h"
#include "Orvane/player/MOV.h"
#include "Orvane/player/MPVPlayer.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "Orvane/player/QVPlayerItem.h"

#include "platform/concurrency/LatestRequest.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>
#include <vector>

namespace orvane {

// The player a screen holds: one playback controller, the screen's control state, request
// headers and deinterlacing applied to the engine, items with artwork, and films.
//
// The user agent and referrer also go with every loaded entry as per-file options, so one
// channel's headers never reach the next channel's host.
class QVPlayer : public QObject, public MPVPlayerArtworkDataSource {
    Q_OBJECT
public:
    explicit QVPlayer(QObject* parent = nullptr);
    ~QVPlayer() override;

    MPVPlayer& npc() const { return *npc_; }
    PlaybackInfo* info() const { return npc_->info(); }
    void setInfo(PlaybackInfo* info) { npc_->setInfo(info); }
    PlayctrlInfo* playctrlInfo() const { return playctrlInfo_; }
    void setPlayctrlInfo(PlayctrlInfo* info);

    const std::optional<QString>& userAgent() const { return userAgent_; }
    void setUserAgent(std::optional<QString> userAgent);
    const std::optional<QString>& referrer() const { return referrer_; }
    void setReferrer(std::optional<QString> referrer);
    const std::optional<bool>& deinterlace() const { return deinterlace_; }
    void setDeinterlace(std::optional<bool> deinterlace);
    // The engine's mute flag; reading asks the engine (false without one).
    bool mute() const;
    void setMute(bool mute);

    void play() { npc_->play(); }
    void pause() { npc_->pause(); }
    void stop() { npc_->stop(); }
    void quit() { npc_->quit(); }

    const std::vector<QVPlayerItemRef>& items() const { return items_; }
    void play(std::vector<QVPlayerItemRef> items, int startIndex);
    void selectItem(int index);
    // Resolves the film's address, then plays it; a newer play request supersedes this one.
    QCoro::Task<> play(MOV mov);

    NowPlayableArtworkService& artworkService();
    void artwork(const QString& path, std::function<void(NowPlayableArtworkRef)> completion) override;

    // The per-file options of a load: the current headers, or the engine's defaults.
    std::vector<MPV::Option> perFileOptions() const { return perFileOptions(userAgent_, referrer_); }
    static std::vector<MPV::Option> perFileOptions(const std::optional<QString>& userAgent,
                                                   const std::optional<QString>& referrer);

private:
    void applyString(const char* property, const std::optional<QString>& value, const QString& fallback);

    PlayctrlInfo* playctrlInfo_;
    std::optional<QString> userAgent_;
    std::optional<QString> referrer_;
    std::optional<bool> deinterlace_;
    MPVPlayer* npc_;
    std::vector<QVPlayerItemRef> items_;
    NowPlayableArtworkService* artworkService_ = nullptr;
    platform::concurrency::LatestRequest playRequest_;
};

} // namespace orvane

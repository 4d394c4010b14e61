#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGChannel.h"
#include "app/model/M3UChannel.h"

#include "platform/concurrency/LatestRequest.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class EPGProgramsList;
class QStackedLayout;
namespace M3U {
class PlaylistInfo;
}

// The programmes of the channel that plays, for the player's guide pane: it finds the guide
// channel of the playlist's current channel when shown and again at every channel change, showing
// a spinner while it looks, the empty view when the guide has no such channel, and otherwise the
// programme list of that channel (with "Replay" allowed). An answer for a channel that no longer
// plays is dropped.
class M3UChannelEPGProgramsListView : public QWidget {
    Q_OBJECT
public:
    enum class State { notLookedUp, notFound, found };

    M3UChannelEPGProgramsListView(M3U::PlaylistInfo& playlistInfo, GuideScreenServices services, QWidget* parent = nullptr);
    ~M3UChannelEPGProgramsListView() override;

    State state() const { return state_; }
    // The list shown, when a guide channel was found.
    EPGProgramsList* programsList() const { return list_; }
    // The guide channel's name while its list shows, else empty.
    QString title() const;

signals:
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lookUp(const M3U::Channel& channel);
    void apply(std::optional<EPG::Channel> channel);
    void setState(State state);

    QPointer<M3U::PlaylistInfo> playlistInfo_;
    GuideScreenServices services_;
    State state_ = State::notLookedUp;
    bool shown_ = false;
    QStackedLayout* stack_;
    QWidget* spinner_;
    QWidget* empty_;
    EPGProgramsList* list_ = nullptr;
    platform::concurrency::LatestRequest lookup_;
};

#pragma once

#include "app/guidescreens/EPGChannelPair.h"
#include "app/guidescreens/GuideScreenServices.h"

#include "app/model/M3UChannel.h"

#include "platform/concurrency/LatestRequest.h"
#include "platform/ui/navigation/NavigationController.h"

#include <QList>
#include <QUrl>

#include <optional>
#include <vector>

class EPGChannelsList;
class QLabel;
class QStackedWidget;

// The guide of one source, optionally limited to a playlist's channels (paired, in playlist
// order), as a navigation stack so a channel's programmes can be pushed. It reads the guide once,
// when first shown, off the GUI thread: a spinner, then the channel list, "No Programs" with
// "Update" (a forced refresh of the source; the screen closes at once) when nothing is to show,
// or the read's error with "Retry".
class EPGGuideView : public ui::NavigationController {
    Q_OBJECT
public:
    enum class State { loading, list, empty, failed };

    EPGGuideView(QUrl tvgURL, std::optional<QList<M3U::Channel>> playlist, GuideScreenServices services, QWidget* parent = nullptr);
    ~EPGGuideView() override;

    State state() const { return state_; }
    const std::optional<std::vector<EPGChannelPair>>& channels() const { return channels_; }
    EPGChannelsList* channelsList() const { return list_; }
    QString subtitleText() const;

    // Starts a forced refresh of the source that goes on after the screen, and closes the screen.
    void updateGuide();
    void retry();

signals:
    void stateChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadChannels();
    void apply(std::vector<EPG::Channel> guideChannels);
    void setState(State state);
    QWidget* makeEmptyView();
    QWidget* makeFailedView();

    QUrl tvgURL_;
    std::optional<QList<M3U::Channel>> playlist_;
    GuideScreenServices services_;
    std::optional<std::vector<EPGChannelPair>> channels_;
    State state_ = State::loading;
    bool loadStarted_ = false;
    QStackedWidget* stack_;
    QWidget* spinner_;
    QWidget* empty_;
    QWidget* failed_;
    QLabel* failure_;
    EPGChannelsList* list_ = nullptr;
    platform::concurrency::LatestRequest loading_;
};

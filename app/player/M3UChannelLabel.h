#pragma once

#include "app/guide/records/EPGProgramInfo.h"
#include "app/model/M3UChannel.h"

#include "platform/concurrency/LatestRequest.h"

#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;

namespace orvane {
class PlayctrlInfo;
}
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
class RemoteImageView;
} // namespace ui

// The playing channel over the video: its logo, its name, and a line of tags that ends with the
// programme on now. A click opens or closes the channel list. The programme is looked up when the
// label shows without one and whenever another channel is set; an answer for a channel no longer
// shown is dropped.
class M3UChannelLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int logoSide = 40;

    // Not looked up yet (also a channel with neither "tvg-name" nor "tvg-id"); looked up with
    // nothing on now; or the programme on now.
    using ProgramState = std::optional<std::optional<EPG::ProgramInfo>>;

    M3UChannelLabel(M3U::Channel channel, QString playlistTitle, orvane::PlayctrlInfo& playctrlInfo,
                    std::shared_ptr<platform::sql::DatabasePool> guideDatabase, ui::ImageLoader* imageLoader = nullptr,
                    QWidget* parent = nullptr);

    // "#Home  #News  #12  #Evening Report": the playlist, the group ("⏤⏤" without one), the number
    // from 1, and the programme when there is one.
    static QString tagsText(const QString& playlistTitle, const M3U::Channel& channel, const ProgramState& program);
    // The "tvg-logo" of a channel when it is a web address.
    static std::optional<QUrl> logoURL(const M3U::Channel& channel);

    const M3U::Channel& channel() const { return channel_; }
    // Another channel starts a new look-up; the same one again changes nothing.
    void setChannel(const M3U::Channel& channel, const QString& playlistTitle);
    const ProgramState& programInfo() const { return programInfo_; }
    // The widest the texts may grow before they wrap: the strip's width less the logo.
    void setAvailableWidth(int width);
    QString titleText() const;
    QString tagsText() const;
    bool showsLogo() const;

signals:
    // After a look-up for the channel shown ended: its answer applied, nothing to ask, or a
    // guide that could not be read (which changes nothing).
    void programLookedUp();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void lookUpProgram();
    void setProgramInfo(ProgramState program);
    void refreshTexts();
    void fitTexts();

    M3U::Channel channel_;
    QString playlistTitle_;
    orvane::PlayctrlInfo& playctrlInfo_;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase_;
    ProgramState programInfo_;
    int availableWidth_ = QWIDGETSIZE_MAX;
    platform::concurrency::LatestRequest lookups_;
    ui::RemoteImageView* logo_;
    QLabel* title_;
    QLabel* tags_;
};

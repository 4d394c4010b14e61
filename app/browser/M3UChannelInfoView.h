#pragma once

#include "app/guide/records/EPGChannel.h"
#include "app/guide/records/EPGProgramInfo.h"
#include "app/indexing/M3UIndexingThumbInfo.h"
#include "app/model/M3UChannel.h"
#include "app/model/MaskedLinkText.h"

#include "platform/concurrency/LatestRequest.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QVBoxLayout;
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
}

// The sheet that describes one channel: its thumbnail with the logo over it, its number, its
// "#EXTINF" attributes, referrer, user agent and links (credentials hidden, each with a button
// that copies the whole link), the next programmes of its guide channel with "Show more", and
// cards with the probe's frame rate and picture size and the last playback. It only reads.
class M3UChannelInfoView : public QWidget {
    Q_OBJECT
public:
    // The guide database and the image loader default to the process's own. `linkSecrets` are
    // those of the channel's playlist, which its links hide.
    M3UChannelInfoView(M3U::Channel channel, M3U::LinkSecrets linkSecrets, std::optional<QUrl> imageURL, std::optional<M3UIndexingThumbInfo> thumbInfo,
                       std::shared_ptr<platform::sql::DatabasePool> guideDatabase = nullptr,
                       ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);

    const std::optional<EPG::Channel>& epgChannel() const { return epgChannel_; }
    const std::optional<QList<EPG::ProgramInfo>>& programInfos() const { return programInfos_; }
    // Opens the full programme list (what "Show more" does).
    void showPrograms();

    // What the sheet shows, as it shows it.
    static QString numberText(int index);                        // "%03d" of index + 1
    static QStringList attributeKeys(const M3U::TextMap& attributes); // priority keys within their slots
    static QString attributeName(const QString& key);
    static QString stateText(const EPG::ProgramInfo& program, const QDateTime& now);
    static QString timeRangeText(const EPG::ProgramInfo& program);
    static QString durationText(const EPG::ProgramInfo& program);
    // (title, value) of the cards that apply: "FPS", "Resolution", "Playback Date".
    static QList<QPair<QString, QString>> cards(const std::optional<M3UIndexingThumbInfo>& thumbInfo,
                                                const std::optional<QDateTime>& datePlayed);
    static QString linkTitle(const QUrl& link, const M3U::LinkSecrets& secrets);

signals:
    // The guide read has ended (found or not).
    void guideLoaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void loadGuide();
    void rebuild();
    QWidget* makeHeader();
    QWidget* makeDetails();
    QWidget* makeGuide();
    QWidget* makeCards();

    M3U::Channel channel_;
    M3U::LinkSecrets linkSecrets_;
    std::optional<QUrl> imageURL_;
    std::optional<M3UIndexingThumbInfo> thumbInfo_;
    std::shared_ptr<platform::sql::DatabasePool> guideDatabase_;
    ui::ImageLoader* imageLoader_;
    std::optional<EPG::Channel> epgChannel_;
    std::optional<QList<EPG::ProgramInfo>> programInfos_;
    QVBoxLayout* layout_;
    QWidget* list_ = nullptr;
    platform::concurrency::LatestRequest loading_;
    bool loadingGuide_ = false;
};

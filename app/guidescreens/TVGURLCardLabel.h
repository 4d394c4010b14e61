#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGTVG.h"
#include "app/model/M3UPlaylist.h"

#include "platform/concurrency/LatestRequest.h"

#include <QColor>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <optional>
#include <vector>

namespace ui {
class SpinnerView;
}

// The face of a guide source's card: its number, its host, how many channels its guide has and
// when it was last refreshed ("None" before its first guide), with a spinner while the source
// updates or "infinity" when other sources share its guide. It reads the guide database when it
// first comes on screen and again each time an update of its own source ends; it never starts
// an update itself.
class TVGURLCardLabel : public QWidget {
    Q_OBJECT
public:
    enum class Indicator { none, spinner, infinity };

    TVGURLCardLabel(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists, GuideScreenServices services,
                    QWidget* parent = nullptr);
    ~TVGURLCardLabel() override;

    const QUrl& tvgURL() const { return tvgURL_; }
    const std::optional<EPG::TVG>& tvg() const { return tvg_; }
    const std::optional<EPG::Guide>& guide() const { return guide_; }
    const std::vector<EPG::TVG>& guideTVGs() const { return guideTVGs_; }
    const std::optional<qint64>& numberOfChannels() const { return numberOfChannels_; }
    int loadCount() const { return loadCount_; }
    // Reads the source's state now (a face that is never shown, painted elsewhere, asks itself).
    void load();

    // What the face shows, as it paints it.
    QString title() const;
    QStringList statusLines() const; // the count and time lines, or "None"
    Indicator indicator() const;
    std::optional<QColor> tint() const;

    // The title of a source's card: its host, decoded; without a host, the decoded address with
    // its credentials hidden.
    static QString titleText(const QUrl& url);
    // The tint of a source: the colour of the first playlist that lists its URL, none for 0.
    static std::optional<QColor> tintColor(const QList<M3U::Playlist>& playlists, const QUrl& tvgURL);

    QSize sizeHint() const override { return QSize(170, 80); }

signals:
    // A read of the database answered (whatever it found).
    void loaded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onUpdatesChanged();
    void placeSpinner();

    std::optional<qint64> index_;
    QUrl tvgURL_;
    QList<M3U::Playlist> playlists_;
    GuideScreenServices services_;
    std::optional<EPG::TVG> tvg_;
    std::optional<EPG::Guide> guide_;
    std::vector<EPG::TVG> guideTVGs_;
    std::optional<qint64> numberOfChannels_;
    bool updating_ = false;
    int loadCount_ = 0;
    ui::SpinnerView* spinner_;
    platform::concurrency::LatestRequest loading_;
};

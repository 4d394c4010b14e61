#pragma once

#include "app/guidescreens/GuideScreenServices.h"

#include "app/guide/records/EPGGuide.h"
#include "app/guide/records/EPGTVG.h"
#include "app/model/M3UPlaylist.h"

#include "platform/concurrency/LatestRequest.h"

#include <QWidget>

#include <optional>
#include <vector>

class IFList;
class QVBoxLayout;
class TVGURLCardLabel;

// The details of one guide source of a playlist: its card, when it was updated, its address with
// a copy button, the generator its guide file names and the other sources that feed the same
// guide; in developer mode also the last HTTP answer, the file checksums and the guide record.
// The guide and its other sources are read when the view is shown, until a guide is found.
class TVGInfoView : public QWidget {
    Q_OBJECT
public:
    TVGInfoView(EPG::TVG tvg, M3U::Playlist playlist, GuideScreenServices services, QWidget* parent = nullptr);
    ~TVGInfoView() override;

    const std::optional<EPG::Guide>& guide() const { return guide_; }
    const std::optional<std::vector<EPG::TVG>>& sibilings() const { return sibilings_; }
    // The section titles shown, in order (an untitled section as "").
    QStringList sectionTitles() const;
    // The (title, value text) of every row, in order.
    QList<QPair<QString, QString>> rows() const;

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadGuide();
    void rebuild();
    QPixmap cardPicture() const;

    EPG::TVG tvg_;
    M3U::Playlist playlist_;
    GuideScreenServices services_;
    std::optional<EPG::Guide> guide_;
    std::optional<std::vector<EPG::TVG>> sibilings_;
    QVBoxLayout* layout_;
    IFList* list_ = nullptr;
    TVGURLCardLabel* card_;
    platform::concurrency::LatestRequest loading_;
};

#pragma once

#include "app/stb/STBStream.h"
#include "platform/ui/menu/Menu.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAbstractButton;
class STBSerieDataSource;

namespace ui {
class CollectionView;
}

// The seasons of a portal series: a menu of the portal's seasons (shown once one is selected)
// above a sideways row of the selected season's episodes. A tile plays the whole season from
// that episode.
class STBSeasonsView : public QWidget {
    Q_OBJECT
public:
    explicit STBSeasonsView(STBSerieDataSource* dataSource, QWidget* parent = nullptr);
    ~STBSeasonsView() override;

    // The season menu as it opens now: one item per season, the selected one checked.
    ui::Menu seasonMenu() const;
    QAbstractButton* menuButton() const { return menuButton_; }
    ui::CollectionView* episodeRow() const { return row_; }
    // What a tile does: plays the selected season's episodes from the first `episode` among them.
    void playEpisode(qint64 episode, const STB::Stream& season) const;

private:
    class Source;
    void refresh();

    QPointer<STBSerieDataSource> dataSource_;
    QAbstractButton* menuButton_;
    ui::CollectionView* row_;
    std::unique_ptr<Source> source_;
    // What the row shows: the season it was built for and its episode numbers.
    STB::Stream shownSeason_;
    QList<qint64> shown_;
};

#pragma once

#include "app/xtream/XTCEpisode.h"
#include "platform/ui/menu/Menu.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class XTCSerieDataSource;

namespace ui {
class CollectionView;
}

// The seasons of a series: a menu of the season keys in natural order (shown once a season is
// selected) above a sideways row of the selected season's episodes. The row is a virtualised
// collection, so a season of hundreds of episodes builds only the cells in view. A poster plays
// the season from that episode; "Details" opens the episode's information.
class XTCSeasonsView : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal footerHeight = 72;

    explicit XTCSeasonsView(XTCSerieDataSource* dataSource, QWidget* parent = nullptr);
    ~XTCSeasonsView() override;

    QStringList seasonKeys() const;
    std::optional<QList<XTC::Episode>> episodes(const QString& key) const;
    QString seasonTitle(const QString& key) const;
    // The season menu as it opens now: one item per key, the selected one checked.
    ui::Menu seasonMenu() const;
    QAbstractButton* menuButton() const { return menuButton_; }
    ui::CollectionView* episodeRow() const { return row_; }
    // What a poster does: plays the selected season from `episode`.
    void play(const XTC::Episode& episode) const;

private:
    class Source;
    void refresh();

    QPointer<XTCSerieDataSource> dataSource_;
    QAbstractButton* menuButton_;
    ui::CollectionView* row_;
    std::unique_ptr<Source> source_;
    QList<XTC::Episode> shown_;
};

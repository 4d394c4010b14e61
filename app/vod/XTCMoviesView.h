#pragma once

#include "app/vod/XTCMoviesLoader.h"
#include "app/vod/XTCStreamsDataSource.h"

#include <QWidget>

class CatalogueGridView;

namespace ui {
class ImageLoader;
}

// The films of an Xtream account: the film categories in a strip above the posters of the
// selected one; a poster opens the film's detail screen.
class XTCMoviesView : public QWidget {
    Q_OBJECT
public:
    explicit XTCMoviesView(XTC::Client xtc, ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);
    XTCStreamsDataSource<XTCMoviesLoader>* dataSource() const { return dataSource_; }
    CatalogueGridView* grid() const { return grid_; }

private:
    XTCStreamsDataSource<XTCMoviesLoader>* dataSource_;
    CatalogueGridView* grid_;
};

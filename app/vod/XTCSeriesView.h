#pragma once

#include "app/vod/XTCSeriesLoader.h"
#include "app/vod/XTCStreamsDataSource.h"

#include <QWidget>

class CatalogueGridView;

namespace ui {
class ImageLoader;
}

// The series of an Xtream account: the series categories in a strip above the posters of the
// selected one; a poster opens the series' detail screen.
class XTCSeriesView : public QWidget {
    Q_OBJECT
public:
    explicit XTCSeriesView(XTC::Client xtc, ui::ImageLoader* imageLoader = nullptr, QWidget* parent = nullptr);
    XTCStreamsDataSource<XTCSeriesLoader>* dataSource() const { return dataSource_; }
    CatalogueGridView* grid() const { return grid_; }

private:
    XTCStreamsDataSource<XTCSeriesLoader>* dataSource_;
    CatalogueGridView* grid_;
};

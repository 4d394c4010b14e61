#pragma once

#include "app/vod/STBSeriesLoader.h"
#include "app/vod/STBStreamsDataSource.h"

#include <QWidget>

class CatalogueGridView;

namespace ui {
class ImageLoader;
}

// The series of a portal: the genres in a strip above the posters of the selected one, loaded
// page by page as the grid nears its end; a poster opens the series's detail screen.
class STBSeriesView : public QWidget {
    Q_OBJECT
public:
    explicit STBSeriesView(std::shared_ptr<STB::Client> stb, ui::ImageLoader* imageLoader = nullptr,
                           QWidget* parent = nullptr);
    STBStreamsDataSource<STBSeriesLoader>* dataSource() const { return dataSource_; }
    CatalogueGridView* grid() const { return grid_; }

private:
    STBStreamsDataSource<STBSeriesLoader>* dataSource_;
    CatalogueGridView* grid_;
};

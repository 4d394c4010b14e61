#pragma once

#include "app/vod/STBMoviesLoader.h"
#include "app/vod/STBStreamsDataSource.h"

#include <QWidget>

class CatalogueGridView;

namespace ui {
class ImageLoader;
}

// The films of a portal: the genres in a strip above the posters of the selected one, loaded
// page by page as the grid nears its end; a poster opens the film's detail screen.
class STBMoviesView : public QWidget {
    Q_OBJECT
public:
    explicit STBMoviesView(std::shared_ptr<STB::Client> stb, ui::ImageLoader* imageLoader = nullptr,
                           QWidget* parent = nullptr);
    STBStreamsDataSource<STBMoviesLoader>* dataSource() const { return dataSource_; }
    CatalogueGridView* grid() const { return grid_; }

private:
    STBStreamsDataSource<STBMoviesLoader>* dataSource_;
    CatalogueGridView* grid_;
};

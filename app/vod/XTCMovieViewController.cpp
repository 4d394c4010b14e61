#include "app/vod/XTCMovieViewController.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCMovieView.h"
#include "platform/ui/theme/Theme.h"

XTCMovieViewController::XTCMovieViewController(XTC::Client xtc, XTC::VodStream stream, QWidget* parent)
    : StrecheyViewController(
          stream.name, webImageURL(stream.streamIcon).value_or(QUrl()), webImageURL(stream.streamIcon).value_or(QUrl()),
          ui::Theme::shared().palette().groupedBackground, headerHeight,
          [this] { return new XTCMovieHeader(dataSource_); }, [this] { return new XTCMovieBody(dataSource_); },
          [this] { return new XTCMovieFooter(dataSource_); }, parent),
      dataSource_(new XTCMovieDataSource(std::move(xtc), std::move(stream), this))
{
}

void XTCMovieViewController::viewDidLoad()
{
    StrecheyViewController::viewDidLoad();
    auto loading = dataSource_->load(QString::number(dataSource_->stream().streamId));
    Q_UNUSED(loading); // runs on its own; the views follow the data source
    // The page shows at once: the parts that need the film's information appear when it comes.
    setLoaded(true);
}

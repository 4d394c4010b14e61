#include "app/vod/XTCSerieViewController.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/XTCSerieDataSource.h"
#include "app/vod/XTCSerieParts.h"
#include "platform/ui/theme/Theme.h"

#include <QPointer>

XTCSerieViewController::XTCSerieViewController(XTC::Client xtc, XTC::Serie serie, QWidget* parent)
    : StrecheyViewController(
          serie.name, webImageURL(serie.cover).value_or(QUrl()), webImageURL(serie.cover).value_or(QUrl()),
          ui::Theme::shared().palette().groupedBackground, headerHeight,
          [this] { return new XTCSerieHeader(dataSource_); }, [this] { return new XTCSerieBody(dataSource_); },
          [this] { return new XTCSerieFooter(dataSource_); }, parent),
      dataSource_(new XTCSerieDataSource(std::move(xtc), std::move(serie), this))
{
}

void XTCSerieViewController::viewDidLoad()
{
    StrecheyViewController::viewDidLoad();
    QPointer<XTCSerieViewController> self(this);
    auto loading = dataSource_->load(dataSource_->stream().seriesId, [self] {
        if (self)
            self->setLoaded(true);
    });
    Q_UNUSED(loading); // runs on its own; the page shows when it ends
}

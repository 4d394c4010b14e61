#include "app/vod/STBSerieViewController.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/STBSerieDataSource.h"
#include "app/vod/STBSerieParts.h"
#include "platform/ui/theme/Theme.h"

#include <QPointer>

STBSerieViewController::STBSerieViewController(std::shared_ptr<STB::Client> stb, STB::Stream serie, QWidget* parent)
    : StrecheyViewController(
          serie.name, webImageURL(serie.screenshotUri).value_or(QUrl()), webImageURL(serie.screenshotUri).value_or(QUrl()),
          ui::Theme::shared().palette().groupedBackground, headerHeight,
          [this] { return new STBSerieHeader(dataSource_); }, [this] { return new STBSerieBody(dataSource_); },
          [this] { return new STBSerieFooter(dataSource_); }, parent),
      dataSource_(new STBSerieDataSource(std::move(stb), std::move(serie), this))
{
}

void STBSerieViewController::viewDidLoad()
{
    StrecheyViewController::viewDidLoad();
    QPointer<STBSerieViewController> self(this);
    auto loading = dataSource_->loadSeasons([self] {
        if (self)
            self->setLoaded(true);
    });
    Q_UNUSED(loading); // runs on its own; the page shows when it ends
}

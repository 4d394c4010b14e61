#include "app/vod/STBMovieViewController.h"

#include "app/vod/PosterArtwork.h"
#include "app/vod/STBMovieView.h"
#include "platform/ui/theme/Theme.h"

STBMovieViewController::STBMovieViewController(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent)
    : StrecheyViewController(
          stream.name, webImageURL(stream.screenshotUri).value_or(QUrl()), webImageURL(stream.screenshotUri).value_or(QUrl()),
          ui::Theme::shared().palette().groupedBackground, headerHeight,
          [stb, stream] { return makeDetailContent<STBMovieHeader>(stb, stream); },
          [stb, stream] { return makeDetailContent<STBMovieBody>(stb, stream); },
          [stb, stream] { return makeDetailContent<STBMovieFooter>(stb, stream); }, parent)
{
}

void STBMovieViewController::viewDidLoad()
{
    StrecheyViewController::viewDidLoad();
    setLoaded(true); // nothing to wait for
}

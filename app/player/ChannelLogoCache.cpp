#include "app/player/ChannelLogoCache.h"

#include "platform/ui/images/ImageLoader.h"

ChannelLogoCache::ChannelLogoCache(QSize maxPixelSize, ui::ImageLoader* loader, QObject* parent)
    : QObject(parent), maxPixelSize_(maxPixelSize), loader_(loader ? loader : &ui::ImageLoader::shared())
{
}

ChannelLogoCache::State ChannelLogoCache::state(const QUrl& url)
{
    const auto found = states_.constFind(url);
    if (found != states_.constEnd())
        return *found;
    if (auto cached = loader_->cached(url, maxPixelSize_); cached && !cached->isNull()) {
        images_.insert(url, *cached);
        states_.insert(url, State::loaded);
        return State::loaded;
    }
    states_.insert(url, State::loading);
    load(this, loader_, url, maxPixelSize_);
    return State::loading;
}

QCoro::Task<> ChannelLogoCache::load(QPointer<ChannelLogoCache> self, ui::ImageLoader* loader, QUrl url, QSize size)
{
    QImage image;
    try {
        auto loading = loader->load(url, size);
        image = co_await loading;
    } catch (const std::exception&) {
        image = QImage();
    }
    if (!self)
        co_return;
    if (image.isNull()) {
        self->states_.insert(url, State::failed);
    } else {
        self->images_.insert(url, image);
        self->states_.insert(url, State::loaded);
    }
    emit self->changed(url);
}

#include "platform/ui/images/SymbolImage.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace ui {

namespace {

// Symbol names the screens use -> icon file under :/mirelo/icons.
const QHash<QString, QString>& table()
{
    static const QHash<QString, QString> map = {
        {"checkmark", "object-select"},
        {"circle.checkmark", "emblem-ok"},
        {"checkmark.circle.fill", "emblem-default"},
        {"star", "non-starred"},
        {"star.fill", "starred"},
        {"star.leadinghalf.fill", "semi-starred"},
        {"star.slash", "star-slash"},
        {"circle", "circle"},
        {"circle.fill", "circle-fill"},
        {"infinity", "infinity"},
        {"xmark", "window-close"},
        {"xmark.circle.fill", "xmark-circle-fill"},
        {"play.fill", "media-playback-start"},
        {"play.circle.fill", "play-circle-fill"},
        {"pause", "pause"},
        {"pause.fill", "media-playback-pause"},
        {"iphone.landscape.above.portrait", "rotation-allowed"},
        {"document.on.document", "edit-copy"},
        {"doc.on.doc", "edit-copy"},
        {"doc.text", "text-x-generic"},
        {"doc.badge.plus", "document-new"},
        {"chevron.down", "pan-down"},
        {"chevron.up", "pan-up"},
        {"chevron.right", "pan-end"},
        {"chevron.backward", "pan-start"},
        {"chevron.left", "pan-start"},
        {"arrow.backward", "go-previous"},
        {"arrow.left", "go-previous"},
        {"arrow.right", "go-next"},
        {"arrow.down.to.line.compact", "go-bottom"},
        {"arrowshape.turn.up.backward", "edit-undo"},
        {"arrowshape.turn.up.right", "mail-forward"},
        {"arrow.clockwise", "view-refresh"},
        {"calendar", "x-office-calendar"},
        {"square.and.arrow.down", "folder-download"},
        {"square.and.arrow.up", "document-send"},
        {"rectangle.pattern.checkered", "view-grid"},
        {"square.grid.2x2", "view-grid"},
        {"list.bullet", "view-list-bullet"},
        {"lock", "lock"},
        {"lock.fill", "changes-prevent"},
        {"lock.open", "changes-allow"},
        {"film", "video-x-generic"},
        {"movieclapper", "camera-video"},
        {"popcorn", "popcorn"},
        {"popcorn.fill", "popcorn-fill"},
        {"trash", "user-trash"},
        {"text.bubble", "chat-message-new"},
        {"questionmark", "help-about"},
        {"plus", "list-add"},
        {"minus.circle", "minus-circle"},
        {"pipe.and.drop", "system-run"},
        {"photo", "image-x-generic"},
        {"person.fill", "avatar-default"},
        {"music.note", "audio-x-generic"},
        {"line.3.horizontal.decrease.circle", "filter-circle"},
        {"line.3.horizontal.decrease.circle.fill", "filter-circle-fill"},
        {"icloud", "cloud"},
        {"icloud.slash", "cloud-slash"},
        {"icloud.fill", "cloud-fill"},
        {"icloud.slash.fill", "cloud-slash-fill"},
        {"network", "web-browser"},
        {"document", "text-x-generic"},
        {"highlighter", "document-edit"},
        {"gearshape", "emblem-system"},
        {"gear", "emblem-system"},
        {"envelope", "mail-unread"},
        {"clock.arrow.circlepath", "document-open-recent"},
        {"bell", "preferences-system-notifications"},
        {"bell.badge", "alarm"},
        {"airplay.video", "video-display"},
        {"tv", "tv"},
        {"eye.fill", "view-reveal"},
        {"pencil.and.outline", "document-edit"},
        {"pip.enter", "window-restore"},
        {"point.bottomleft.forward.to.point.topright.scurvepath.fill", "mark-location"},
        {"speaker.slash.fill", "audio-volume-muted"},
        {"speaker.wave.2.fill", "audio-volume-high"},
        {"sun.max.fill", "display-brightness"},
        {"circle.lefthalf.striped.horizontal.inverse", "circle-lefthalf-fill"},
        {"info.circle", "help-about"},
        {"info.square", "dialog-information"},
        {"ellipsis", "view-more-horizontal"},
        {"ellipsis.circle", "view-more-horizontal"},
        {"magnifyingglass", "system-search"},
        {"heart", "emblem-favorite"},
        {"link", "insert-link"},
        {"globe", "web-browser"},
        {"person.2", "emblem-shared"},
        {"arrow.up.left.and.arrow.down.right", "view-fullscreen"},
    };
    return map;
}

} // namespace

std::optional<SymbolImage> SymbolImage::named(const QString& name)
{
    const auto it = table().constFind(name);
    if (it == table().constEnd())
        return std::nullopt;
    return SymbolImage(name, QStringLiteral(":/mirelo/icons/%1.svg").arg(*it));
}

std::optional<SymbolImage> SymbolImage::system(const QString& name, std::optional<QColor> hierarchicalColor,
                                               QList<QColor> paletteColors, std::optional<qreal> pointSize,
                                               std::optional<Weight> weight)
{
    auto image = named(name);
    if (!image)
        return std::nullopt;
    if (hierarchicalColor)
        image = image->withTint(hierarchicalColor);
    else if (!paletteColors.isEmpty())
        image = image->withPalette(std::move(paletteColors));
    if (pointSize)
        image = image->withPointSize(*pointSize);
    if (weight)
        image = image->withWeight(*weight);
    return image;
}

bool SymbolImage::exists(const QString& name) { return table().contains(name); }
QStringList SymbolImage::names() { return table().keys(); }

SymbolImage SymbolImage::withTint(std::optional<QColor> color) const
{
    SymbolImage copy = *this;
    copy.tint_ = std::move(color);
    copy.palette_.clear();
    return copy;
}

SymbolImage SymbolImage::withPalette(QList<QColor> colors) const
{
    SymbolImage copy = *this;
    copy.palette_ = std::move(colors);
    copy.tint_ = copy.palette_.isEmpty() ? std::nullopt : std::optional<QColor>(copy.palette_.first());
    return copy;
}

SymbolImage SymbolImage::withPointSize(qreal size) const
{
    SymbolImage copy = *this;
    copy.pointSize_ = size;
    return copy;
}

SymbolImage SymbolImage::withWeight(Weight weight) const
{
    SymbolImage copy = *this;
    copy.weight_ = weight;
    return copy;
}

QPixmap SymbolImage::pixmap(int side, qreal devicePixelRatio, const QColor& fallback) const
{
    const QColor color = tint_.value_or(fallback);
    const int pixels = qMax(1, qRound(side * devicePixelRatio));
    const QString key = QStringLiteral("sym:%1:%2:%3").arg(resource_).arg(pixels).arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QSvgRenderer renderer(resource_);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, pixels, pixels));
        // The SVG's own colour only shapes the mask; the tint replaces it.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

QIcon SymbolImage::icon(const QColor& fallback) const
{
    QIcon icon;
    for (int side : {16, 20, 24, 32, 48})
        icon.addPixmap(pixmap(side, 1.0, fallback));
    return icon;
}

QImage solidImage(const QColor& color, QSize size, qreal devicePixelRatio)
{
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(color);
    return image;
}

} // namespace ui

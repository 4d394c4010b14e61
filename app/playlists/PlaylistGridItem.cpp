/*
 * Turns one stored playlist into the texts, symbols and colour of its tile, which configure hands
 * to the base class as one complete Face.
 */
#include "app/playlists/PlaylistGridItem.h"

#include "app/ui/CardActionButton.h"

#include "platform/text/RelativeTime.h"

namespace {
constexpr QRgb systemBlue = 0x007AFF;
}

PlaylistGridItem::PlaylistGridItem(QWidget* parent) : SourceTileCell(tr("Menu"), QStringLiteral("ellipsis"), parent) {}

QColor PlaylistGridItem::tileColor(qint64 color, bool dark)
{
    // The mask comes before the test for 0, so 0xFF000000 also becomes the system blue, while
    // 0x1FF0000 gives plain red.
    const QRgb rgb = QRgb(color & 0xFFFFFF);
    QColor made = QColor::fromRgb(rgb == 0 ? systemBlue : rgb);
    made.setAlphaF(dark ? 0.4 : 1.0);
    return made;
}

QString PlaylistGridItem::channelsText(int count)
{
    return tr("%1 channels").arg(qint64(count));
}

void PlaylistGridItem::configure(const Value& value)
{
    playlist_ = value.playlist;
    menuButton()->setSystemImage(value.isDefault ? QStringLiteral("checkmark") : QStringLiteral("ellipsis"));
    // The values go to Face's fields by position, so their order here has to follow its
    // declaration.
    setFace(Face{
        value.playlist.title,
        channelsText(value.playlist.configuration.numOfChannels),
        platform::text::relativeText(value.playlist.updated, value.currentDate),
        value.playlist.isShared ? QStringLiteral("icloud.fill") : QStringLiteral("icloud.slash.fill"),
        tileColor(value.playlist.color, value.dark),
        value.dark,
        value.isUpdating,
    });
}

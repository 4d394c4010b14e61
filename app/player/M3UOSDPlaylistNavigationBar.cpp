#include "app/player/M3UOSDPlaylistNavigationBar.h"

#include "app/player/PlaylistView.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QToolButton>

M3UOSDPlaylistNavigationBar::M3UOSDPlaylistNavigationBar(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo,
                                                         PlaylistView& list, QWidget* parent)
    : FakeNavigationBar(Size::small, parent), playlistInfo_(playlistInfo), title_(new QToolButton(this))
{
    title_->setAutoRaise(true);
    title_->setCursor(Qt::PointingHandCursor);
    title_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    title_->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    connect(title_, &QToolButton::clicked, this, [this, &list] {
        const auto& channel = playlistInfo_.channel();
        if (channel && channel->id)
            list.scrollToChannel(channel->id, true);
    });
    addWidget(title_);
    addStretch();
    info_ = addItem(ui::BarButtonItem::withImage(QStringLiteral("info.square"), [&playctrlInfo] {
        playctrlInfo.setShowPlayback(!playctrlInfo.showPlayback());
    }));
    guide_ = addItem(ui::BarButtonItem::withImage(QStringLiteral("calendar"), [&playctrlInfo] {
        playctrlInfo.setShowPrograme(!playctrlInfo.showPrograme());
    }));
    retitle();
    connect(&playlistInfo_, &M3U::PlaylistInfo::playlistChanged, this, &M3UOSDPlaylistNavigationBar::retitle);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &M3UOSDPlaylistNavigationBar::retitle);
}

void M3UOSDPlaylistNavigationBar::resizeEvent(QResizeEvent* event)
{
    FakeNavigationBar::resizeEvent(event);
    retitle();
}

void M3UOSDPlaylistNavigationBar::retitle()
{
    // The title keeps the primary colour: it is a name, not a control the accent marks.
    const QColor primary = ui::Theme::shared().palette().label;
    title_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; color: %1; }")
                              .arg(primary.name(QColor::HexArgb)));
    const int room = std::max(80, width() - 2 * sideMargin - 2 * (spacing + 30));
    title_->setText(title_->fontMetrics().elidedText(playlistInfo_.playlist().title, Qt::ElideRight, room));
    title_->setToolTip(playlistInfo_.playlist().title);
}

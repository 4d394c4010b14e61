#include "app/player/M3UOSDPlaylistBottomBar.h"

#include "app/player/M3UOSDPlaylistMenus.h"
#include "app/player/PanelText.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "platform/time/Clock.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>

M3UOSDPlaylistBottomBar::M3UOSDPlaylistBottomBar(M3U::PlaylistInfo& playlistInfo,
                                                 std::shared_ptr<platform::sql::DatabasePool> database, FiltersBinding filters,
                                                 QWidget* parent)
    : FakeNavigationBar(Size::small, parent)
    , playlistInfo_(playlistInfo)
    , recents_(M3URecentRequest{100}, std::move(database), this)
    , filters_(std::move(filters))
    , count_(new QLabel(this))
{
    setShadowEdge(Qt::TopEdge);
    recentsItem_ = ui::BarButtonItem::withMenu(QStringLiteral("clock.arrow.circlepath"), [this] { return recentsMenu(); });
    filterItem_ = ui::BarButtonItem::withMenu(filterSymbol(), [this] { return filterMenu(); });
    addItem(recentsItem_)->setObjectName(QStringLiteral("recentsButton"));
    addItem(filterItem_)->setObjectName(QStringLiteral("filterButton"));
    addStretch();
    count_->setObjectName(QStringLiteral("channelCount"));
    addWidget(count_);
    recount();
    connect(&playlistInfo_, &M3U::PlaylistInfo::playlistChanged, this, &M3UOSDPlaylistBottomBar::recount);
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &M3UOSDPlaylistBottomBar::recount);
}

void M3UOSDPlaylistBottomBar::showEvent(QShowEvent* event)
{
    FakeNavigationBar::showEvent(event);
    // The history is followed from the first showing for as long as the bar lives.
    if (!recents_.isObserving())
        recents_.update();
}

ui::Menu M3UOSDPlaylistBottomBar::recentsMenu() const
{
    QPointer<M3U::PlaylistInfo> info(&playlistInfo_);
    return M3UOSDPlaylistMenus::recentsMenu(recents_.wrappedValue(), playlistInfo_.playlist().id,
                                            platform::Clock::current()->now(), [info](const M3U::Channel& channel) {
                                                if (info)
                                                    info->setChannel(channel);
                                            });
}

ui::Menu M3UOSDPlaylistBottomBar::filterMenu() const
{
    return M3UOSDPlaylistMenus::filterMenu(playlistInfo_.categories(), filters_.get(), filters_.set);
}

QString M3UOSDPlaylistBottomBar::filterSymbol() const
{
    return M3UOSDPlaylistMenus::filterSymbol(filters_.get());
}

void M3UOSDPlaylistBottomBar::filtersChanged()
{
    filterItem_->setImage(filterSymbol());
}

void M3UOSDPlaylistBottomBar::recount()
{
    //: The playlist's stored channel count, whatever the filters leave.
    count_->setText(tr("%1 channels").arg(playlistInfo_.playlist().configuration.numOfChannels));
    QPalette palette = count_->palette();
    palette.setColor(QPalette::WindowText, PanelText::secondary());
    count_->setPalette(palette);
}

#include "app/player/PlaybackEPGView.h"

#include "app/player/PanelTopBar.h"

#include "app/guidescreens/M3UChannelEPGProgramsListView.h"
#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/player/PlayctrlInfo.h"

#include <QVBoxLayout>

PlaybackEPGView::PlaybackEPGView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, GuideScreenServices guide,
                                 QWidget* parent)
    : QWidget(parent)
    , topBar_(new PanelTopBar(tr("Guide"), [&playctrlInfo] { playctrlInfo.setShowPrograme(!playctrlInfo.showPrograme()); }, this))
    , list_(new M3UChannelEPGProgramsListView(playlistInfo, std::move(guide), this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar_);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(list_, 1);
}

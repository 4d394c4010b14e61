#include "app/player/PlaybackEPGView.h"

#include "app/player/PanelTopBar.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/player/PlayctrlInfo.h"

#include "platform/ui/controls/SpinnerView.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace {

// Holds the place of the guide screens' programme list until it is built: the spinner it shows
// while it looks the guide channel up.
class ProgramsListStandIn : public QWidget {
public:
    explicit ProgramsListStandIn(QWidget* parent = nullptr) : QWidget(parent)
    {
        auto* grid = new QGridLayout(this);
        auto* spinner = new ui::SpinnerView(this);
        spinner->setFixedSize(24, 24);
        grid->addWidget(spinner, 0, 0, Qt::AlignCenter);
    }
};

} // namespace

PlaybackEPGView::PlaybackEPGView(M3U::PlaylistInfo& playlistInfo, orvane::PlayctrlInfo& playctrlInfo, QWidget* parent)
    : QWidget(parent)
    , topBar_(new PanelTopBar(tr("Guide"), [&playctrlInfo] { playctrlInfo.setShowPrograme(!playctrlInfo.showPrograme()); }, this))
    , list_(new ProgramsListStandIn(this))
{
    Q_UNUSED(playlistInfo);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(topBar_);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(list_, 1);
}

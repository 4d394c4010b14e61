#include "app/player/M3UOSDPlaylistView.h"

#include "app/player/AdaptiveStackView.h"
#include "app/player/M3UOSDPlaylistBottomBar.h"
#include "app/player/M3UOSDPlaylistNavigationBar.h"
#include "app/player/PlaybackEPGView.h"
#include "app/player/PlaybackInfoView.h"
#include "app/player/PlaylistView.h"

#include "app/storage/loaded/M3UPlaylistInfo.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/player/PlayctrlInfo.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/theme/Animation.h"
#include "platform/ui/theme/Theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QShowEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

namespace {

constexpr int barHeight = 44;
// The strip beside a side pane where its shadow falls on the list.
constexpr int paneShadow = 4;

class MaterialCard : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath shape;
        shape.addRect(QRectF(rect()));
        ui::MaterialPainter::paint(p, shape, ui::Material::Regular);
    }
};

// A side pane on the regular material, its shadow showing only along its leading edge.
class SidePaneFrame : public QWidget {
public:
    SidePaneFrame(QWidget* pane, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(paneShadow, 0, 0, 0);
        row->addWidget(pane);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient shade(QPointF(0, 0), QPointF(paneShadow, 0));
        shade.setColorAt(0, QColor(0, 0, 0, 0));
        shade.setColorAt(1, QColor(0, 0, 0, 84));
        p.fillRect(QRectF(0, 0, paneShadow, height()), shade);
        QPainterPath shape;
        shape.addRect(QRectF(paneShadow, 0, width() - paneShadow, height()));
        // Our materials do not blur: over the list's text they would leave it legible, so the
        // pane first hides what lies beneath.
        p.fillPath(shape, ui::Theme::shared().palette().background);
        ui::MaterialPainter::paint(p, shape, ui::Material::Regular);
    }
};

QAbstractAnimation* place(QWidget* widget, QPoint position, bool animated, std::function<void()> done = {})
{
    return ui::Animation::animate(widget, "pos", position, animated ? ui::Animation::springSettleMs : 0,
                                  ui::Animation::Curve::CriticalSpring, std::move(done));
}

} // namespace

// A picture of the card that moves in its place while the whole panel slides in or out: one
// picture is drawn at each step of the spring instead of every row, bar and button of the card.
class M3UOSDPlaylistView::SlidingPicture : public QWidget {
public:
    explicit SlidingPicture(QWidget* parent) : QWidget(parent) { hide(); }
    void take(QWidget* card)
    {
        picture_ = card->grab();
        setGeometry(QRect(card->mapTo(parentWidget(), QPoint()), card->size()));
        raise();
        show();
    }
    void drop()
    {
        hide();
        picture_ = QPixmap();
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawPixmap(0, 0, picture_); }
    // A click on the moving card does not reach the video beneath.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }

private:
    QPixmap picture_;
};

bool M3UOSDPlaylistView::isWide(QSizeF area)
{
    const double ratio = area.width() / area.height();
    return std::isnan(ratio) || ratio >= 0.75;
}

QPoint M3UOSDPlaylistView::offset(QSize area, bool wide, bool open)
{
    if (open)
        return {0, 0};
    return wide ? QPoint(-area.width(), 0) : QPoint(0, area.height());
}

M3UOSDPlaylistView::M3UOSDPlaylistView(M3U::PlaylistInfo& playlistInfo, orvane::PlaybackInfo& playbackInfo,
                                       orvane::PlayctrlInfo& playctrlInfo, std::shared_ptr<platform::sql::DatabasePool> database,
                                       GuideScreenServices guide, ui::ImageLoader* loader, QWidget* parent)
    : QWidget(parent)
    , playlistInfo_(playlistInfo)
    , playctrlInfo_(playctrlInfo)
    , categoryFilter_(std::nullopt, keys::iptvDefaultChannelPlaylistCategoryFilter)
    , favoriteFilter_(defaults::iptvDefaultChannelPlaylistFavoriteFilter, keys::iptvDefaultChannelPlaylistFavoriteFilter)
    , card_(new MaterialCard)
    , list_(new PlaylistView(playlistInfo, loader, card_))
    , navigationBar_(new M3UOSDPlaylistNavigationBar(playlistInfo, playctrlInfo, *list_, card_))
    , bottomBar_(new M3UOSDPlaylistBottomBar(playlistInfo, std::move(database),
                                             {[this] { return filters(); }, [this](const PlaylistFilters& f) { setFilters(f); }},
                                             card_))
    , infoPane_(new PlaybackInfoView(playlistInfo, playbackInfo, playctrlInfo, loader))
    , guidePane_(new PlaybackEPGView(playlistInfo, playctrlInfo, std::move(guide)))
{
    infoFrame_ = new SidePaneFrame(infoPane_, card_);
    guideFrame_ = new SidePaneFrame(guidePane_, card_);
    infoFrame_->setObjectName(QStringLiteral("infoPane"));
    guideFrame_->setObjectName(QStringLiteral("guidePane"));
    card_->installEventFilter(this);
    stack_ = new AdaptiveStackView(true, card_, [this] { dismiss(); }, this);
    slidingPicture_ = new SlidingPicture(this);

    list_->setSearchText(searchText_);
    list_->setFilters(filters());
    connect(&platform::settings::SettingsNotifier::instance(), &platform::settings::SettingsNotifier::changed, this,
            [this](const QString& key) {
                if (writingFilters_)
                    return;
                if (key == keys::iptvDefaultChannelPlaylistCategoryFilter || key == keys::iptvDefaultChannelPlaylistFavoriteFilter)
                    refilter();
            });
    // The playing row's bars move only while its channel plays: a channel that could not be
    // opened, or a pause, leaves them still.
    const auto followPlayback = [this, &playbackInfo] {
        const bool plays = !playbackInfo.error() && (playbackInfo.state() == orvane::PlaybackState::playing ||
                                                     playbackInfo.state() == orvane::PlaybackState::starting);
        list_->setAudioState(plays ? MusicIndicator::AudioState::play : MusicIndicator::AudioState::pause);
    };
    connect(&playbackInfo, &orvane::PlaybackInfo::stateChanged, this, followPlayback);
    connect(&playbackInfo, &orvane::PlaybackInfo::errorChanged, this, followPlayback);
    followPlayback();
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaylistChanged, this, [this] { followArea(true); });
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showPlaybackChanged, this, [this] { layoutCard(true); });
    connect(&playctrlInfo_, &orvane::PlayctrlInfo::showProgrameChanged, this, [this] { layoutCard(true); });

    if (parent) {
        area_ = parent;
        parent->installEventFilter(this);
    }
    followArea(false);
}

M3UOSDPlaylistView::~M3UOSDPlaylistView()
{
    if (area_)
        area_->removeEventFilter(this);
}

PlaylistFilters M3UOSDPlaylistView::filters() const
{
    return {categoryFilter_.value(), favoriteFilter_.value()};
}

void M3UOSDPlaylistView::setFilters(const PlaylistFilters& filters)
{
    writingFilters_ = true;
    categoryFilter_.setValue(filters.category);
    favoriteFilter_.setValue(filters.favorites);
    writingFilters_ = false;
    refilter();
}

void M3UOSDPlaylistView::refilter()
{
    list_->setFilters(filters());
    bottomBar_->filtersChanged();
}

void M3UOSDPlaylistView::dismiss()
{
    playctrlInfo_.setShowPlaylist(!playctrlInfo_.showPlaylist());
}

bool M3UOSDPlaylistView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == area_)
            followArea(false);
        else if (watched == card_)
            layoutCard(false);
    }
    return QWidget::eventFilter(watched, event);
}

void M3UOSDPlaylistView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        scrollToCurrent();
}

void M3UOSDPlaylistView::followArea(bool animated)
{
    const QSize area = area_ ? area_->size() : size();
    const bool wide = isWide(QSizeF(area));
    const bool swapped = wide != wide_;
    wide_ = wide;
    resize(area);
    stack_->resize(area);
    stack_->setHorizontalStack(wide);
    slide(offset(area, wide, playctrlInfo_.showPlaylist()), animated);
    if (swapped)
        scrollToCurrent(); // the card is laid out anew, as if it appeared
}

void M3UOSDPlaylistView::slide(QPoint to, bool animated)
{
    const bool moves = animated && ui::Animation::enabled() && pos() != to;
    if (moves && !slidingPicture_->isVisible()) {
        // The live card waits out of sight (not hidden, so nothing in it stops or resets) and
        // comes back to its place when the spring settles; the clear area beside it stays.
        slidingPicture_->take(card_);
        card_->move(0, -2 * std::max(height(), card_->height()));
    }
    // A slide that a newer one replaces never finishes: the picture stays for the newer one.
    if (!place(this, to, moves, [this] { showLiveCard(); }))
        showLiveCard();
}

void M3UOSDPlaylistView::showLiveCard()
{
    if (!slidingPicture_->isVisible())
        return;
    card_->move(AdaptiveStackView::cardRect(stack_->size(), stack_->isHorizontalStack()).topLeft());
    slidingPicture_->drop();
}

void M3UOSDPlaylistView::layoutCard(bool animated)
{
    const int pw = card_->width(), ph = card_->height();
    const bool paneOpen = playctrlInfo_.showPlayback() || playctrlInfo_.showPrograme();
    navigationBar_->setGeometry(0, 0, pw, barHeight);
    bottomBar_->setGeometry(0, ph - barHeight, pw, barHeight);
    list_->resize(pw, std::max(0, ph - 2 * barHeight));
    place(list_, QPoint(listShift(paneOpen, pw), barHeight), animated);
    infoFrame_->resize(pw + paneShadow, ph);
    guideFrame_->resize(pw + paneShadow, ph);
    // Open, a pane's shadow strip lies over the list; closed, the whole frame waits beyond the card.
    const auto paneX = [pw](bool open) { return open ? -paneShadow : paneOffset(false, pw); };
    place(infoFrame_, QPoint(paneX(playctrlInfo_.showPlayback()), 0), animated);
    place(guideFrame_, QPoint(paneX(playctrlInfo_.showPrograme()), 0), animated);
    navigationBar_->raise();
    bottomBar_->raise();
    infoFrame_->raise();
    guideFrame_->raise();
}

void M3UOSDPlaylistView::scrollToCurrent()
{
    const auto& channel = playlistInfo_.channel();
    list_->scrollToChannel(channel ? channel->id : std::nullopt, false);
}

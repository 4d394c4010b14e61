#include "app/player/MOVOSDPlaylistView.h"

#include "Orvane/player/MOV.h"
#include "Orvane/player/PlayctrlInfo.h"
#include "app/player/MOVView.h"

#include "platform/ui/drawing/Material.h"
#include "platform/ui/drawing/ShadowPainter.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/theme/Animation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace {
constexpr int stripPadding = 10;

// The panel's thin material, lifted by a shadow along its top edge only.
class FilmPanel : public QWidget {
public:
    explicit FilmPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath shape;
        shape.addRect(rect());
        ui::MaterialPainter::paint(p, shape, ui::Material::Thin);
    }
};

// The panel's shadow, drawn in the room above it.
class FilmPanelShadow : public QWidget {
public:
    explicit FilmPanelShadow(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
    static constexpr int room = 12;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        ui::ShadowPainter::Shadow shadow;
        shadow.color = QColor(0, 0, 0, int(0.33 * 255));
        shadow.blurRadius = 3;
        shadow.keepEdge = Qt::TopEdge;
        ui::ShadowPainter::paint(p, QRectF(0, room, width(), height() - room), 0, shadow);
    }
};
} // namespace

MOVOSDPlaylistView::MOVOSDPlaylistView(orvane::MOVPlaylistInfo& playlistInfo, orvane::PlaybackInfo* playbackInfo,
                                       orvane::PlayctrlInfo* playctrlInfo, QWidget* parent)
    : QWidget(parent), playctrlInfo_(playctrlInfo), stack_(new QWidget(this)), tapArea_(new QWidget(stack_)),
      panel_(new FilmPanel(stack_)), strip_(new QScrollArea(panel_))
{
    Q_UNUSED(playbackInfo);
    shadow_ = new FilmPanelShadow(stack_); // below the panel in paint order: made after it, lowered
    shadow_->lower();

    new ui::TapGestureRecognizer(tapArea_, [this](ui::GestureRecognizer& tap) {
        if (tap.state() == ui::GestureRecognizer::State::Ended && playctrlInfo_)
            playctrlInfo_->setShowPlaylist(!playctrlInfo_->showPlaylist());
    });

    auto* films = new QWidget;
    auto* row = new QHBoxLayout(films);
    row->setContentsMargins(stripPadding, stripPadding, stripPadding, stripPadding);
    row->setSpacing(0);
    for (const orvane::MOV& mov : playlistInfo.movs) {
        auto* card = new MOVView(playlistInfo, mov, films);
        row->addWidget(card);
        cards_ << card;
    }
    row->addStretch();
    strip_->setWidget(films);
    strip_->setWidgetResizable(false);
    strip_->setFrameShape(QFrame::NoFrame);
    strip_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The panel's material shows through the strip.
    strip_->viewport()->setAutoFillBackground(false);
    strip_->setAutoFillBackground(false);
    films->setAutoFillBackground(false);

    connect(playctrlInfo, &orvane::PlayctrlInfo::showPlaylistChanged, this, [this] { place(true); });
    place(false);
}

void MOVOSDPlaylistView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width(), h = height();
    stack_->resize(w, h);
    tapArea_->setGeometry(0, 0, w, std::max(0, h - panelHeight));
    panel_->setGeometry(0, h - panelHeight, w, panelHeight);
    shadow_->setGeometry(0, h - panelHeight - FilmPanelShadow::room, w, FilmPanelShadow::room + panelHeight);
    QWidget* films = strip_->widget();
    films->adjustSize();
    strip_->setGeometry(0, 0, w, films->height());
    place(false);
}

// Up, or moved down by the whole height, out below the bottom edge.
void MOVOSDPlaylistView::place(bool animated)
{
    const bool shown = playctrlInfo_ && playctrlInfo_->showPlaylist();
    setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    const QPoint target(0, shown ? 0 : height());
    if (animated)
        ui::Animation::animate(stack_, "pos", target, ui::Animation::springSettleMs, ui::Animation::Curve::CriticalSpring);
    else
        stack_->move(target);
}

/*
 * Shows one of two forms, a small disc with a spinner or a larger panel around the buffering
 * indicator, according to the playback state. Signals from PlaybackInfo lead to refresh, which
 * picks the visible child, starts the fade and resizes the widget about its centre. The resize
 * then reaches resizeEvent, which places both children. sizeHint and paintEvent ask
 * showsBufferingPanel again instead of keeping a copy, so form, size and background follow the
 * same flag.
 */
#include "Orvane/video/PlaybackInfoView.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/video/BufferingIndicator.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/Shapes.h"

#include <QPainter>

namespace orvane {

namespace {
constexpr int panelRadius = 20;
constexpr int spinnerSide = 20;
} // namespace

PlaybackInfoView::PlaybackInfoView(PlaybackInfo& playbackInfo, QWidget* parent)
    : OSDFadingView(parent), playbackInfo_(playbackInfo), indicator_(new BufferingIndicator(playbackInfo, this)),
      spinner_(new ui::SpinnerView(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    spinner_->setColor(QColor(Qt::white));
    // The list deduces a single member pointer type, so a signal added here needs the same
    // signature as the others.
    for (auto signal : {&PlaybackInfo::stateChanged, &PlaybackInfo::pausedForCacheChanged, &PlaybackInfo::bufferingStateChanged,
                        &PlaybackInfo::cacheSpeedChanged})
        connect(&playbackInfo_, signal, this, &PlaybackInfoView::refresh);
    // No signal has arrived yet, so the first form, size and opacity are set by hand.
    refresh();
}

bool PlaybackInfoView::showsBufferingPanel() const { return playbackInfo_.pausedForCache(); }

qreal PlaybackInfoView::stateOpacity() const
{
    if (playbackInfo_.state() == PlaybackState::starting)
        return 1;
    return playbackInfo_.pausedForCache() ? 1 : 0;
}

QSize PlaybackInfoView::sizeHint() const
{
    if (showsBufferingPanel())
        return indicator_->sizeHint() + QSize(panelPadding * 2, panelPadding * 2);
    // The disc is also the form while nothing is to be shown; stateOpacity is 0 then.
    return QSize(discSide, discSide);
}

void PlaybackInfoView::refresh()
{
    const bool panel = showsBufferingPanel();
    indicator_->setVisible(panel);
    spinner_->setVisible(!panel);
    fadeTo(stateOpacity(), 100, false);
    if (size() != sizeHint()) {
        // Taken before the resize, in the parent's coordinates. A disc 32 wide at x 100 has its
        // centre at 115; grown to 120 wide, its own centre is 59, so it moves to x 56 and grows
        // evenly to both sides.
        const QPoint centre = geometry().center();
        resize(sizeHint());
        move(centre - rect().center());
    }
    if (panel)
        indicator_->update();
    update();
}

void PlaybackInfoView::resizeEvent(QResizeEvent*)
{
    // Takes off the padding that sizeHint added, so at the hinted size the indicator gets exactly
    // its own hint.
    indicator_->setGeometry(rect().adjusted(panelPadding, panelPadding, -panelPadding, -panelPadding));
    spinner_->setGeometry((width() - spinnerSide) / 2, (height() - spinnerSide) / 2, spinnerSide, spinnerSide);
}

void PlaybackInfoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(effectiveOpacity());
    if (showsBufferingPanel())
        painter.fillPath(ui::Shapes::continuousRoundedRect(rect(), panelRadius), QColor(0, 0, 0, 128));
    else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 128));
        painter.drawEllipse(QRectF(rect()));
    }
}

} // namespace orvane

/*
 * Hosts a TVGURLCardLabel over its whole area and turns a left click into a presented
 * EPGGuideView. The label gets the display data, while the URL, channels and services are also
 * kept here to build the sheet when it is asked for.
 */
#include "app/guidescreens/TVGURLCardView.h"

#include "app/guidescreens/EPGGuideView.h"
#include "app/guidescreens/TVGURLCardLabel.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/services/Haptic.h"

#include <QMouseEvent>
#include <QVBoxLayout>

TVGURLCardView::TVGURLCardView(std::optional<qint64> index, QUrl tvgURL, QList<M3U::Playlist> playlists,
                               std::optional<QList<M3U::Channel>> channels, GuideScreenServices services, QWidget* parent)
    : QWidget(parent), tvgURL_(tvgURL), channels_(std::move(channels)), services_(services)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The members were copied in the initialiser list, so the arguments can be moved into the
    // label now.
    label_ = new TVGURLCardLabel(index, std::move(tvgURL), std::move(playlists), std::move(services), this);
    layout->addWidget(label_);
    setCursor(Qt::PointingHandCursor);
}

void TVGURLCardView::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go outside the card cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        ui::Haptic::impact(ui::Haptic::Style::Light);
        openGuide();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TVGURLCardView::openGuide()
{
    auto* presenter = ui::ViewController::of(this);
    // One sheet at a time: nothing opens while the presenter already shows one, or when no view
    // controller is found.
    if (!presenter || presenter->presentedViewController())
        return;
    auto* guide = new EPGGuideView(tvgURL_, channels_, services_);
    sheet_ = guide;
    presenter->present(guide);
}

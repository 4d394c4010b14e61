#include "app/player/MOVView.h"

#include "app/player/MOVPosterView.h"

#include "platform/ui/drawing/Shapes.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace {
constexpr qreal selectionRadius = 20;

QFont titleFont() { return ui::Font::preferred(ui::TextStyle::Subheadline); }
QFont subtitleFont()
{
    QFont font = ui::Font::preferred(ui::TextStyle::Subheadline);
    font.setWeight(QFont::Medium);
    return font;
}

int posterHeight() { return int(std::ceil(MOVPosterView::height)); }
} // namespace

MOVView::MOVView(orvane::MOVPlaylistInfo& playlistInfo, orvane::MOV mov, QWidget* parent)
    : QWidget(parent), playlistInfo_(&playlistInfo), mov_(std::move(mov)), poster_(new MOVPosterView(mov_, this))
{
    setFixedSize(MOVPosterView::width + 2 * padding, padding + posterHeight() + spacing + textHeight + padding);
    // The poster widget keeps room for its shadow around the picture.
    const QMargins room = poster_->contentsMargins();
    poster_->move(padding - room.left(), padding - room.top());
    connect(&playlistInfo, &orvane::MOVPlaylistInfo::movChanged, this, qOverload<>(&QWidget::update));
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, qOverload<>(&QWidget::update));
    new ui::TapGestureRecognizer(this, [this](ui::GestureRecognizer& tap) {
        if (tap.state() == ui::GestureRecognizer::State::Ended && playlistInfo_)
            playlistInfo_->setMov(mov_);
    });
}

bool MOVView::isSelected() const
{
    return playlistInfo_ && playlistInfo_->mov() && playlistInfo_->mov()->id == mov_.id;
}

QStringList MOVView::titleLines() const
{
    const int width = MOVPosterView::width;
    const QFontMetrics metrics(titleFont());
    QTextLayout layout(mov_.title, titleFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (lines.size() == 1) { // the second line takes the rest, cut short
            lines << metrics.elidedText(mov_.title.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << mov_.title.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

void MOVView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ui::Theme& theme = ui::Theme::shared();
    if (isSelected()) {
        QColor accent = theme.accentColor();
        accent.setAlphaF(0.8);
        p.fillPath(ui::Shapes::continuousRoundedRect(rect(), selectionRadius), accent);
    }

    const QStringList title = titleLines();
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subtitleMetrics(subtitleFont());
    const int blockHeight = int(title.size()) * titleMetrics.height() + (mov_.subtitle ? subtitleMetrics.height() : 0);
    const QRect text(padding, padding + posterHeight() + spacing, MOVPosterView::width, textHeight);
    int y = text.top() + (text.height() - blockHeight) / 2;
    QColor ink = theme.palette().label;
    p.setPen(ink);
    p.setFont(titleFont());
    for (const QString& line : title) {
        p.drawText(QRect(text.left(), y, text.width(), titleMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += titleMetrics.height();
    }
    if (mov_.subtitle) {
        ink.setAlphaF(0.9);
        p.setPen(ink);
        p.setFont(subtitleFont());
        const QString line = subtitleMetrics.elidedText(*mov_.subtitle, Qt::ElideRight, text.width());
        p.drawText(QRect(text.left(), y, text.width(), subtitleMetrics.height()), Qt::AlignHCenter | Qt::AlignVCenter, line);
    }
}

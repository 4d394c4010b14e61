#include "Orvane/video/BufferingIndicator.h"

#include "Orvane/model/PlaybackInfo.h"
#include "Orvane/util/NumberText.h"

#include "platform/ui/theme/Font.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace orvane {

namespace {
constexpr int lineSpacing = 8;

QFont percentFont() { return ui::Font::monospacedDigits(15, QFont::Medium); }
QFont speedFont() { return ui::Font::system(15, QFont::Medium); }
} // namespace

BufferingIndicator::BufferingIndicator(PlaybackInfo& playbackInfo, QWidget* parent)
    : QWidget(parent), playbackInfo_(playbackInfo)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

QString BufferingIndicator::percentText(int64_t bufferingState)
{
    return tr("Buffering… %1%").arg(QStringLiteral("%1").arg(bufferingState, 2, 10, QLatin1Char('0')));
}

QString BufferingIndicator::speedText(int64_t bytesPerSecond)
{
    using Formatter = FloatingPointByteCountFormatter;
    return Formatter::string(bytesPerSecond, Formatter::PrefixFactor::none, 2, false) + QStringLiteral("/s");
}

QSize BufferingIndicator::sizeHint() const
{
    const QFontMetrics percent(percentFont()), speed(speedFont());
    // Wide enough for "100%" and a fast cache, so the panel does not jitter as the figures change.
    const int width = std::max({percent.horizontalAdvance(percentText(100)), speed.horizontalAdvance(speedText(999999999)),
                                percent.horizontalAdvance(percentText(playbackInfo_.bufferingState())),
                                speed.horizontalAdvance(speedText(playbackInfo_.cacheSpeed()))});
    return QSize(width, percent.height() + lineSpacing + speed.height());
}

void BufferingIndicator::paintEvent(QPaintEvent*)
{
    if (!playbackInfo_.pausedForCache())
        return;
    QPainter painter(this);
    painter.setPen(Qt::white);
    const int top = QFontMetrics(percentFont()).height();
    painter.setFont(percentFont());
    painter.drawText(QRectF(0, 0, width(), top), Qt::AlignCenter, percentText(playbackInfo_.bufferingState()));
    painter.setFont(speedFont());
    painter.drawText(QRectF(0, top + lineSpacing, width(), height() - top - lineSpacing), Qt::AlignCenter,
                     speedText(playbackInfo_.cacheSpeed()));
}

} // namespace orvane

#include "app/ui/RatingView.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
constexpr int starSide = 22; // the title-2 text size
constexpr int spacing = 8;
} // namespace

RatingView::RatingView(int maxRating, std::function<double()> rating, std::function<void(double)> setRating, QWidget* parent)
    : QWidget(parent), maxRating_(std::max(0, maxRating)), rating_(std::move(rating)), setRating_(std::move(setRating))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

double RatingView::clampedRating(double rating, int maxRating)
{
    if (std::isnan(rating))
        return 0;
    return std::clamp(rating, 0.0, double(std::max(0, maxRating)));
}

RatingView::Stars RatingView::stars(double rating, int maxRating)
{
    const double r = clampedRating(rating, maxRating);
    Stars s;
    s.full = int(std::floor(r));
    s.half = r - std::floor(r) > 0;
    s.empty = int(std::floor(std::max(0, maxRating) - r));
    return s;
}

std::optional<double> RatingView::value(double x, double starWidth, double rowWidth, int maxRating)
{
    if (starWidth <= 0 || maxRating < 1)
        return std::nullopt;
    // One star has no gap after it: its pitch is its own width.
    const double pitch = maxRating > 1 ? starWidth + (rowWidth - starWidth * maxRating) / (maxRating - 1) : starWidth;
    if (pitch <= 0)
        return std::nullopt;
    const double i = std::trunc(x / pitch);
    const double p = std::fmod(x, pitch) / starWidth * 100;
    double result = i;
    if (p > 75)
        result = i + 1;
    else if (p >= 25)
        result = i + 0.5;
    return std::clamp(result, 0.0, double(maxRating));
}

QSizeF RatingView::starSize() const { return QSizeF(starSide, starSide); }

QSize RatingView::sizeHint() const
{
    const int n = maxRating_;
    return QSize(n > 0 ? n * starSide + (n - 1) * spacing : 0, starSide);
}

void RatingView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const Stars s = stars(rating(), maxRating_);
    const QColor tint = palette().color(QPalette::WindowText);
    QStringList names;
    for (int i = 0; i < s.full; ++i)
        names << QStringLiteral("star.fill");
    if (s.half)
        names << QStringLiteral("star.leadinghalf.fill");
    for (int i = 0; i < s.empty; ++i)
        names << QStringLiteral("star");
    int x = 0;
    for (const QString& name : names) {
        if (auto symbol = ui::SymbolImage::named(name))
            p.drawPixmap(x, (height() - starSide) / 2, symbol->withTint(tint).pixmap(starSide, devicePixelRatioF()));
        x += starSide + spacing;
    }
}

void RatingView::drag(double x)
{
    if (auto v = value(x, starSize().width(), sizeHint().width(), maxRating_); v && setRating_) {
        setRating_(*v);
        update();
    }
}

void RatingView::mousePressEvent(QMouseEvent* event) { drag(event->position().x()); }
void RatingView::mouseMoveEvent(QMouseEvent* event) { drag(event->position().x()); }

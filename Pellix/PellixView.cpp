/*
 * Wraps a Pellix in a widget bound to a value of its owner. What the slider signals goes out
 * through the setter; what the owner holds comes in through refresh, which the constructor runs
 * once after everything is wired. The styling methods hand their settings to the control and
 * return the view, so calls can be chained.
 */
#include "Pellix/PellixView.h"

#include "platform/ui/theme/NamedColor.h"

#include <QVBoxLayout>

namespace pellix {

PellixView::PellixView(Binding value, std::pair<double, double> range, EditingChanged onEditingChanged, QWidget* parent)
    : QWidget(parent), value_(std::move(value)), control_(new Pellix(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(control_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Set before refresh, because setValue clamps into the range: a bound 50 would otherwise be
    // held at 1 by the default 0..1.
    control_->setValueRange(float(range.first), float(range.second));
    // An empty function is not wrapped: the wrapper would pass the control's own check and then
    // throw when called.
    if (onEditingChanged)
        control_->onEditingChanged = [callback = std::move(onEditingChanged)](bool editing, float released) {
            callback(editing, double(released));
        };
    connect(control_, &Pellix::valueChanged, this, [this](float shown) {
        if (value_.set)
            value_.set(double(shown));
    });
    refresh();
}

PellixView& PellixView::trackColor(const QColor& color, std::optional<QColor> enlarged)
{
    control_->setDefaultTrackColor(color);
    control_->setEnlargedTrackColor(std::move(enlarged));
    return *this;
}

PellixView& PellixView::progressColor(const QColor& color, std::optional<QColor> enlarged)
{
    control_->setDefaultProgressColor(color);
    control_->setEnlargedProgressColor(std::move(enlarged));
    return *this;
}

namespace {
std::optional<QColor> pellixNamedColor(const std::optional<QString>& name)
{
    return name ? ui::namedColor(*name) : std::nullopt;
}
} // namespace

PellixView& PellixView::trackColor(const QString& name, const std::optional<QString>& enlarged)
{
    if (const std::optional<QColor> color = pellixNamedColor(name))
        control_->setDefaultTrackColor(*color);
    control_->setEnlargedTrackColor(pellixNamedColor(enlarged));
    return *this;
}

PellixView& PellixView::progressColor(const QString& name, const std::optional<QString>& enlarged)
{
    if (const std::optional<QColor> color = pellixNamedColor(name))
        control_->setDefaultProgressColor(*color);
    control_->setEnlargedProgressColor(pellixNamedColor(enlarged));
    return *this;
}

PellixView& PellixView::continuous(bool isContinuous)
{
    control_->isContinuous = isContinuous;
    return *this;
}

PellixView& PellixView::feedback(std::shared_ptr<SliderFeedbackGenerator> generator)
{
    control_->feedbackGenerator = std::move(generator);
    return *this;
}

void PellixView::refresh()
{
    if (!value_.get)
        return;
    // Narrowed to float before comparing, since the double 0.1 does not equal its float. A value
    // the slider wrote itself and the owner hands back unchanged therefore moves nothing.
    const float bound = float(value_.get());
    if (bound != control_->value())
        control_->setValue(bound);
}

} // namespace pellix

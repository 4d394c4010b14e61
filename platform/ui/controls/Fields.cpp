#include "platform/ui/controls/Fields.h"

#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

namespace ui {

TextField::TextField(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setPlaceholderText(placeholder);
    setClearButtonEnabled(true);
    setFont(Font::preferred(TextStyle::Body));
    setMinimumHeight(34);
    const Palette& p = Theme::shared().palette();
    setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 8px; padding: 4px 8px; background: %1; color: %2; }")
                      .arg(p.secondaryFill.name(QColor::HexArgb), p.label.name(QColor::HexArgb)));
}

Picker::Picker(QWidget* parent) : QComboBox(parent)
{
    setFont(Font::preferred(TextStyle::Body));
}

bool Picker::selectValue(const QVariant& value)
{
    const int index = findData(value);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}

Slider::Slider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    QSlider::setRange(0, steps);
    connect(this, &QSlider::valueChanged, this, [this] { emit doubleValueChanged(doubleValue()); });
    const QColor accent = Theme::shared().accentColor();
    setStyleSheet(QStringLiteral("QSlider::groove:horizontal { height: 4px; border-radius: 2px; background: %1; }"
                                 "QSlider::sub-page:horizontal { border-radius: 2px; background: %2; }"
                                 "QSlider::handle:horizontal { width: 22px; height: 22px; margin: -9px 0; border-radius: 11px; background: white; border: 1px solid %1; }")
                      .arg(Theme::shared().palette().fill.name(QColor::HexArgb), accent.name(QColor::HexArgb)));
}

void Slider::setRange(double minimum, double maximum)
{
    min_ = minimum;
    max_ = maximum > minimum ? maximum : minimum + 1;
}

double Slider::doubleValue() const { return min_ + (max_ - min_) * value() / steps; }

void Slider::setDoubleValue(double value)
{
    const double clamped = std::clamp(value, min_, max_);
    setValue(qRound((clamped - min_) / (max_ - min_) * steps));
}

} // namespace ui

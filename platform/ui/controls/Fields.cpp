#include "platform/ui/controls/Fields.h"

#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QAction>
#include <QPainter>

namespace ui {

TextField::TextField(const QString& placeholder, QWidget* parent) : QLineEdit(parent)
{
    setProperty(Theme::selfDrawnProperty, true);
    setPlaceholderText(placeholder);
    setFont(Font::preferred(TextStyle::Body));
    setMinimumHeight(34);
    setFrame(false);
    setTextMargins(8, 0, 8, 0);
    // The fill is painted under the text; text, placeholder and selection colours come from the
    // application palette, which follows the appearance.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);

    clearAction_ = addAction(QIcon(), QLineEdit::TrailingPosition);
    followTheme(clearAction_, [clear = clearAction_] {
        clear->setIcon(SymbolImage::named(QStringLiteral("xmark.circle.fill"))->withTint(Theme::shared().palette().systemGray).icon());
    });
    clearAction_->setToolTip(tr("Clear"));
    clearAction_->setVisible(false);
    connect(clearAction_, &QAction::triggered, this, [this] {
        if (text().isEmpty())
            return;
        clear();
        emit textEdited(QString());
    });
    connect(this, &QLineEdit::textChanged, clearAction_, [this](const QString& now) { clearAction_->setVisible(!now.isEmpty()); });
    connect(&Theme::shared(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

void TextField::paintEvent(QPaintEvent* event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Theme::shared().palette().secondaryFill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    QLineEdit::paintEvent(event);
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

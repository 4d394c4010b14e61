#include "platform/ui/theme/Font.h"

#include <QApplication>

namespace ui {

QFont Font::system(qreal size, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(size)));
    font.setWeight(weight);
    return font;
}

QFont Font::monospacedDigits(qreal size, QFont::Weight weight)
{
    QFont font = system(size, weight);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    return font;
}

QFont Font::preferred(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle: return system(34, QFont::Bold);
    case TextStyle::Title1: return system(28);
    case TextStyle::Title2: return system(22);
    case TextStyle::Title3: return system(20);
    case TextStyle::Headline: return system(17, QFont::DemiBold);
    case TextStyle::Body: return system(17);
    case TextStyle::Callout: return system(16);
    case TextStyle::Subheadline: return system(15);
    case TextStyle::Footnote: return system(13);
    case TextStyle::Caption1: return system(12);
    case TextStyle::Caption2: return system(11);
    }
    return system(17);
}

} // namespace ui

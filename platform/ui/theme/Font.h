#pragma once

#include <QFont>

namespace ui {

// The text styles the screens name, at the sizes of the phone's default content size (points
// taken as pixels at scale 1).
enum class TextStyle { LargeTitle, Title1, Title2, Title3, Headline, Body, Callout, Subheadline, Footnote, Caption1, Caption2 };

struct Font {
    static QFont preferred(TextStyle style);
    static QFont system(qreal size, QFont::Weight weight = QFont::Normal);
    static QFont monospacedDigits(qreal size, QFont::Weight weight = QFont::Normal);
};

} // namespace ui

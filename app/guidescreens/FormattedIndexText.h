#pragma once

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

// The numbered tile that stands in for a missing channel logo: the row number ("%03d") in white
// on a rounded tile coloured by the number.
struct FormattedIndexText {
    QString formatIndex;

    // "%03d" of a row number (four digits and more from 1000 on).
    static QString format(qint64 number);
    // The palette entry at the number's remainder by the palette's size; gray for a negative
    // remainder. Text that is not a whole decimal number (an optional sign, digits) reads as 0.
    static QColor tileColor(const QString& formatIndex);

    void paint(QPainter& painter, const QRectF& rect) const;
};

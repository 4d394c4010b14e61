#pragma once

#include "platform/ui/collection/CollectionViewCell.h"
#include "platform/ui/theme/Font.h"

#include <QLabel>
#include <QPainter>

// Cells and views of the collection tests (here so moc sees them).
namespace uitest {

class TextCell : public ui::CollectionViewCell {
    Q_OBJECT
public:
    TextCell() : label(new QLabel(this)) {}
    QLabel* label;
    int configured = 0;
};

class OtherCell : public ui::CollectionViewCell {
    Q_OBJECT
};

class TileCell : public ui::CollectionViewCell {
    Q_OBJECT
public:
    QString text;
    QColor color;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
        p.setPen(Qt::white);
        p.setFont(ui::Font::preferred(ui::TextStyle::Headline));
        p.drawText(rect(), Qt::AlignCenter, text);
        ui::CollectionViewCell::paintEvent(event);
    }
};

class HeaderView : public ui::CollectionReusableView {
    Q_OBJECT
public:
    HeaderView() : title(new QLabel(this)), count(new QLabel(this))
    {
        title->setTextFormat(Qt::PlainText);
        count->setTextFormat(Qt::PlainText);
        title->setFont(ui::Font::system(16, QFont::Medium));
        count->setFont(ui::Font::system(16, QFont::Medium));
    }
    QLabel* title;
    QLabel* count;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        title->setGeometry(10, height() - 8 - 22, width() - 20, 22);
        count->adjustSize();
        count->move(width() - 10 - count->width(), (height() - count->height()) / 2);
    }
};

// A soft band along the bottom of a section.
class BandBackground : public ui::CollectionReusableView {
    Q_OBJECT
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QLinearGradient g(0, height(), 0, height() - 60);
        g.setColorAt(0, QColor(128, 128, 128, 60));
        g.setColorAt(1, Qt::transparent);
        p.fillRect(QRect(0, height() - 60, width(), 60), g);
    }
};

} // namespace uitest

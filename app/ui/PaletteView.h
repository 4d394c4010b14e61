#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

#include <functional>

// A grid of colour swatches; the one equal to the selection wears a grey ring. Clicking a swatch
// gives a rigid haptic tap, then selects its colour.
class PaletteView : public QWidget {
    Q_OBJECT
public:
    PaletteView(int columnMinimum, int columnMaximum, const QList<QColor>& colors, std::function<QColor()> selection,
                std::function<void(QColor)> select, QWidget* parent = nullptr);

    // Colours with the same 0xRRGGBB value share one swatch.
    static QList<QColor> distinct(const QList<QColor>& colors);
    int columnsFor(int width) const;
    QRect swatchRect(int index) const;
    int swatchCount() const { return int(colors_.size()); }
    bool isSelected(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int cell(int width) const;
    int min_;
    int max_;
    QList<QColor> colors_;
    std::function<QColor()> selection_;
    std::function<void(QColor)> select_;
};

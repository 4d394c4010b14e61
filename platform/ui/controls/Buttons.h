#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

class QToolButton;

namespace ui {

class SpinnerView;

// The grey circled cross that closes a sheet, its symbol `symbolSide` points wide.
QToolButton* makeCloseButton(int symbolSide, QWidget* parent = nullptr);

// A rounded button: a capsule (fully rounded ends) or a pill with a smaller radius, filled with
// its tint or tinted on a light fill. While loading it shows the spinner in place of its label
// and ignores clicks.
class PillButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Shape { Capsule, RoundedRect };
    enum class Fill { Filled, Tinted, Plain };
    // Where the symbol stands: before the title, or after it (a menu's chevron).
    enum class SymbolPlacement { Leading, Trailing };

    explicit PillButton(const QString& title = {}, QWidget* parent = nullptr);

    void setSymbol(const QString& symbolName);
    QString symbol() const { return symbol_; }
    void setSymbolPlacement(SymbolPlacement placement) { placement_ = placement; update(); }
    SymbolPlacement symbolPlacement() const { return placement_; }
    void setShape(Shape shape) { shape_ = shape; update(); }
    void setFill(Fill fill) { fill_ = fill; update(); }
    void setTint(std::optional<QColor> tint) { tint_ = std::move(tint); update(); }
    QColor effectiveTint() const;
    void setCornerRadius(qreal radius) { radius_ = radius; update(); }

    bool isLoading() const { return loading_; }
    void setLoading(bool loading);
    SpinnerView* spinner() const { return spinner_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString symbol_;
    SymbolPlacement placement_ = SymbolPlacement::Leading;
    Shape shape_ = Shape::Capsule;
    Fill fill_ = Fill::Filled;
    std::optional<QColor> tint_;
    qreal radius_ = 10;
    bool loading_ = false;
    SpinnerView* spinner_;
};

// An on/off switch with a sliding knob.
class Switch : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(qreal knobPosition READ knobPosition WRITE setKnobPosition)
public:
    explicit Switch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(51, 31); }
    qreal knobPosition() const { return knob_; }
    void setKnobPosition(qreal position) { knob_ = position; update(); }
    void setTint(std::optional<QColor> tint) { tint_ = std::move(tint); update(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void checkStateSet() override;
    void nextCheckState() override;

private:
    qreal knob_ = 0;
    std::optional<QColor> tint_;
};

} // namespace ui

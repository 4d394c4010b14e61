/*
 * Declares a fixed-size button that stores its symbol name and style but no pressed state: scale
 * and opacity are worked out from isDown() at each call, so they match the button at the moment of
 * painting.
 */
#pragma once

#include "app/ui/ButtonStyles.h"

#include <QAbstractButton>

// A 34-point round symbol button, white on translucent white, that shrinks a little while pressed.
class CardActionButton : public QAbstractButton {
    Q_OBJECT
public:
    CardActionButton(const QString& label, const QString& systemImage, std::function<void()> action, QWidget* parent = nullptr);
    static constexpr int side = 34;
    QSize sizeHint() const override { return QSize(side, side); }
    qreal currentScale() const { return SquishableButtonStyle::scale(isDown()); }
    qreal currentOpacity() const { return style_.opacity(isDown()); }
    const QString& systemImage() const { return symbol_; }
    void setSystemImage(const QString& systemImage);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap face() const;

    QString symbol_;
    // With fading off, the opacity is 1.0 in both states and a press shows by the scale alone.
    SquishableButtonStyle style_{false};
};

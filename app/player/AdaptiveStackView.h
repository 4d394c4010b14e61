#pragma once

#include <QWidget>

#include <functional>

// A card beside (horizontal) or below (vertical) a clear area that closes it when clicked. On a
// desktop the card is at most 400 points wide beside the area and 500 below it, inset by 10
// points and clipped to a radius of 20; the clear area takes the rest.
class AdaptiveStackView : public QWidget {
    Q_OBJECT
public:
    static constexpr int cornerRadius = 20;
    static int padding();
    static int maxCardWidth(bool horizontal);
    // The card's frame in an area of that size (padding applied).
    static QRect cardRect(QSize area, bool horizontal);

    // The stack takes the content.
    AdaptiveStackView(bool isHorizontalStack, QWidget* content, std::function<void()> dismissAction, QWidget* parent = nullptr);

    bool isHorizontalStack() const { return horizontal_; }
    void setHorizontalStack(bool horizontal);
    QWidget* content() const { return content_; }
    QWidget* tapArea() const { return tapArea_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();
    bool horizontal_;
    QWidget* content_;
    QWidget* tapArea_;
};

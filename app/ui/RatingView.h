#pragma once

#include <QSizeF>
#include <QWidget>

#include <functional>

// A rating as a row of stars with half-star resolution; pressing or dragging along the row sets
// it through the binding. With a setter that ignores the value the row only displays.
class RatingView : public QWidget {
    Q_OBJECT
public:
    struct Stars {
        int full = 0;
        bool half = false;
        int empty = 0;
        bool operator==(const Stars&) const = default;
    };

    RatingView(int maxRating, std::function<double()> rating, std::function<void(double)> setRating,
               QWidget* parent = nullptr);

    // A rating outside 0…max (or not a number) is drawn clamped: a portal may send more than the maximum.
    static double clampedRating(double rating, int maxRating);
    static Stars stars(double rating, int maxRating);
    // The rating for a press at x along a row of `maxRating` stars `starWidth` wide in a row
    // `rowWidth` wide; none before the stars are measured.
    static std::optional<double> value(double x, double starWidth, double rowWidth, int maxRating);

    int maxRating() const { return maxRating_; }
    double rating() const { return rating_ ? rating_() : 0; }
    QSizeF starSize() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void drag(double x);
    int maxRating_;
    std::function<double()> rating_;
    std::function<void(double)> setRating_;
};

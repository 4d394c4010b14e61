#pragma once

#include <QRect>
#include <QVBoxLayout>

#include <functional>

// The column of a detail screen's header. When what it shows arrives, its lines spring into
// place on the player's spring (response 0.5 s, no overshoot) from lower down: the header
// clips them, so lines new to it come up from under its bottom edge.
class SpringingColumn : public QVBoxLayout {
    Q_OBJECT
    Q_PROPERTY(qreal springOffset READ springOffset WRITE setSpringOffset)
public:
    explicit SpringingColumn(QWidget* parent);

    // Puts the lines `points` below where they rest and springs them back.
    void springFrom(qreal points);
    // Runs `rebuild`, which fills the column anew, and springs the new lines in: the old ones
    // start where they stood (the header keeps its bottom edge) and those added come up below.
    // In a column not laid out yet, every line comes up from under the bottom edge.
    void springThrough(const std::function<void()>& rebuild);
    // How far below their resting place the lines stand now.
    qreal springOffset() const { return offset_; }
    void setSpringOffset(qreal points);
    // The height the column asks for at its current width.
    int restingHeight() const;

    void setGeometry(const QRect& rect) override;

private:
    QRect rest_;
    qreal offset_ = 0;
};

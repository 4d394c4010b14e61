#pragma once

#include <QWidget>

class QLabel;

// The age rating of a title: a check badge and the rating text.
class AgeView : public QWidget {
    Q_OBJECT
public:
    explicit AgeView(const QString& age, QWidget* parent = nullptr);
    QLabel* ageLabel() const { return label_; }

private:
    QLabel* label_;
};

#pragma once

#include <QWidget>

class QLabel;

// A row of an information page: the title at the leading edge, the value view at the trailing
// edge, in the callout font at medium weight. Long texts share the row.
class IFHLabel : public QWidget {
    Q_OBJECT
public:
    IFHLabel(const QString& title, QWidget* value, QWidget* parent = nullptr);
    IFHLabel(const QString& title, const QString& value, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }
    QWidget* valueView() const { return value_; }

private:
    QLabel* title_;
    QWidget* value_;
};

#pragma once

#include <QWidget>

class QLabel;

// A titled section of a detail screen: the title in the headline font, 18 points in, above its content.
class XTCSection : public QWidget {
    Q_OBJECT
public:
    XTCSection(const QString& title, QWidget* content, QWidget* parent = nullptr);
    QLabel* titleLabel() const { return title_; }

private:
    QLabel* title_;
};

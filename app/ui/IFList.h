#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A scrolling information page: the header centred with 20 points above and below, then the
// sections.
class IFList : public QScrollArea {
    Q_OBJECT
public:
    IFList(QWidget* header, const QList<QWidget*>& content, QWidget* parent = nullptr);
    QWidget* headerRow() const { return headerRow_; }

private:
    QWidget* headerRow_;
};

#pragma once

#include <QObject>

// The change signals of a Pager (a template cannot declare signals itself).
class PagerSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // Once per page that arrives, even an empty one.
    void itemsChanged();
    void isLoadingPageChanged(bool loading);
};

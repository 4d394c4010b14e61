#pragma once

#include <QWidget>

// "calendar" over "No Programs": what a programme list shows when there is nothing to list.
class EPGProgramsListEmptyView : public QWidget {
    Q_OBJECT
public:
    explicit EPGProgramsListEmptyView(QWidget* parent = nullptr);
    static QString text();
};

#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class STBSerieDataSource;

// The three parts of a portal series' detail screen.

// Over the poster: name, year, age and genres, stars, springing into place as the seasons arrive.
class STBSerieHeader : public QWidget {
    Q_OBJECT
public:
    explicit STBSerieHeader(STBSerieDataSource* dataSource, QWidget* parent = nullptr);
};

// The seasons with their episodes, then the cast and crew.
class STBSerieBody : public QWidget {
    Q_OBJECT
public:
    explicit STBSerieBody(STBSerieDataSource* dataSource, QWidget* parent = nullptr);
};

// Empty: a portal's series entry carries no links.
class STBSerieFooter : public QWidget {
    Q_OBJECT
public:
    explicit STBSerieFooter(STBSerieDataSource* dataSource, QWidget* parent = nullptr);
};

#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class SpringingColumn;
class XTCMovieDataSource;

// The three parts of a film's detail screen, each drawn again from the data source when the
// film's information arrives.

// Over the picture: play, title, date and running time, age and genres, stars, springing into
// place as the film's information arrives.
class XTCMovieHeader : public QWidget {
    Q_OBJECT
public:
    explicit XTCMovieHeader(XTCMovieDataSource* dataSource, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<XTCMovieDataSource> dataSource_;
    SpringingColumn* column_;
};

// Overview, cast and crew, media information; a failed load says so and offers "Retry".
class XTCMovieBody : public QWidget {
    Q_OBJECT
public:
    explicit XTCMovieBody(XTCMovieDataSource* dataSource, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<XTCMovieDataSource> dataSource_;
    QVBoxLayout* column_;
};

// The film-database and trailer links.
class XTCMovieFooter : public QWidget {
    Q_OBJECT
public:
    explicit XTCMovieFooter(XTCMovieDataSource* dataSource, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<XTCMovieDataSource> dataSource_;
    QVBoxLayout* column_;
};

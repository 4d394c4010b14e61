#pragma once

#include <QPointer>
#include <QWidget>

class QVBoxLayout;
class SpringingColumn;
class XTCSerieDataSource;

// The three parts of a series' detail screen, drawn again from the data source when the series'
// information arrives.

// Over the cover: name, then date, genres and stars once the information is there, springing
// into place as it arrives.
class XTCSerieHeader : public QWidget {
    Q_OBJECT
public:
    explicit XTCSerieHeader(XTCSerieDataSource* dataSource, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<XTCSerieDataSource> dataSource_;
    SpringingColumn* column_;
};

// Seasons and episodes, then cast and crew; a failed load says so and offers "Retry".
class XTCSerieBody : public QWidget {
    Q_OBJECT
public:
    explicit XTCSerieBody(XTCSerieDataSource* dataSource, QWidget* parent = nullptr);

private:
    void rebuild();
    QPointer<XTCSerieDataSource> dataSource_;
    QVBoxLayout* column_;
};

// The trailer link of the list entry.
class XTCSerieFooter : public QWidget {
    Q_OBJECT
public:
    explicit XTCSerieFooter(XTCSerieDataSource* dataSource, QWidget* parent = nullptr);
};

#pragma once

#include <QWidget>

// A dark stand-in poster: the film symbol and the item's name, the same in either appearance.
// Films stack the symbol above the name; series put them side by side.
class PosterPlaceholder : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Film, Show };
    PosterPlaceholder(Kind kind, QString name, QWidget* parent = nullptr);
    QString name() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    QString name_;
};

class FilmPosterPlaceholder : public PosterPlaceholder {
    Q_OBJECT
public:
    explicit FilmPosterPlaceholder(QString name, QWidget* parent = nullptr) : PosterPlaceholder(Kind::Film, std::move(name), parent) {}
};

class ShowPosterPlaceholder : public PosterPlaceholder {
    Q_OBJECT
public:
    explicit ShowPosterPlaceholder(QString name, QWidget* parent = nullptr) : PosterPlaceholder(Kind::Show, std::move(name), parent) {}
};

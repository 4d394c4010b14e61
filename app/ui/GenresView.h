#pragma once

#include <QLabel>
#include <QStringList>

// The genres of a title on one line, joined by "・".
class GenresView : public QLabel {
    Q_OBJECT
public:
    explicit GenresView(const QStringList& genres, QWidget* parent = nullptr);
    static QString text(const QStringList& genres) { return genres.join(QChar(0x30FB)); }
};

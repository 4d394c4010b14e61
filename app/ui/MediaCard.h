#pragma once

#include <QList>
#include <QString>
#include <QWidget>

// The card of one stream: a title row, then titled rows separated by hairlines, on the regular
// material with rounded corners and a faint shadow.
class MediaCard : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString title;
        QString value;
        bool oneLine = false; // cut to one line instead of wrapping
        bool operator==(const Row&) const = default;
    };

    MediaCard(const QString& title, const QList<Row>& rows, QWidget* parent = nullptr);
    static constexpr int cardWidth = 300;

protected:
    void paintEvent(QPaintEvent* event) override;
};

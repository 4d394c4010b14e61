#pragma once

#include <QList>
#include <QScrollArea>

class CategoryCardButton;

// The sideways row of category cards above a catalogue grid: 12 apart, 12 in from the sides,
// without a scroll bar; sideways wheel motion scrolls it.
class CategoryStrip : public QScrollArea {
    Q_OBJECT
public:
    explicit CategoryStrip(QWidget* parent = nullptr);
    // The strip takes the cards; the previous ones are deleted.
    void setCards(const QList<CategoryCardButton*>& cards);
    QList<CategoryCardButton*> cards() const { return cards_; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    QList<CategoryCardButton*> cards_;
};

#pragma once

#include "app/ui/Person.h"

#include <QList>
#include <QScrollArea>

// The cast and crew as a horizontal strip of people. No people, no strip: it takes no room.
class PeopleView : public QScrollArea {
    Q_OBJECT
public:
    explicit PeopleView(const QList<Person>& people, QWidget* parent = nullptr);
    // One cell per name: a person listed twice (director and actor) shows once, first part first.
    static QList<Person> distinctByName(const QList<Person>& people);
    int cellCount() const { return cells_; }

private:
    int cells_ = 0;
};

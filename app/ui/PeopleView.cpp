#include "app/ui/PeopleView.h"

#include "app/ui/PersonView.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QSet>

PeopleView::PeopleView(const QList<Person>& people, QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    viewport()->setAutoFillBackground(false);
    const QList<Person> shown = distinctByName(people);
    if (shown.isEmpty()) {
        setFixedHeight(0);
        hide();
        return;
    }
    auto* strip = new QWidget;
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(15);
    for (const Person& person : shown)
        row->addWidget(new PersonView(person.role, person.name, strip));
    cells_ = int(shown.size());
    strip->adjustSize();
    setWidget(strip);
    strip->setAutoFillBackground(false); // the scroll area turned it on: the row lies on the page's colour
    setFixedHeight(strip->sizeHint().height());
}

QList<Person> PeopleView::distinctByName(const QList<Person>& people)
{
    QList<Person> out;
    QSet<QString> seen;
    for (const Person& p : people)
        if (!seen.contains(p.name)) {
            seen.insert(p.name);
            out.append(p);
        }
    return out;
}

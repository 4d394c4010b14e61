#include "app/vod/STBSerieParts.h"

#include "app/ui/PeopleView.h"
#include "app/ui/RatingView.h"
#include "app/ui/XTCSection.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/STBSeasonsView.h"
#include "app/vod/STBSerieDataSource.h"
#include "app/vod/STBVodFacts.h"
#include "app/vod/SpringingColumn.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

STBSerieHeader::STBSerieHeader(STBSerieDataSource* dataSource, QWidget* parent) : QWidget(parent)
{
    const STB::Stream& serie = dataSource->serie();
    auto* column = new SpringingColumn(this);
    column->setSpacing(5);
    // The lines come up into place as the seasons arrive, when the page first shows them.
    connect(dataSource, &STBSerieDataSource::seasonsChanged, this, [column] { column->springFrom(column->restingHeight()); });
    auto* name = DetailWidgets::plainLabel(serie.name, ui::TextStyle::Title2, true, Qt::white);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignHCenter);
    column->addWidget(name);
    if (serie.year)
        column->addWidget(DetailWidgets::plainLabel(*serie.year, ui::TextStyle::Headline, false, Qt::white), 0, Qt::AlignHCenter);
    // Split as sent: an empty part between two separators stays a genre of its own.
    column->addLayout(DetailWidgets::ageAndGenres(serie.age, XTCVodFacts::splitNames(serie.genresStr)));
    if (const auto stars = STBVodFacts::headerStars(serie))
        column->addWidget(DetailWidgets::stars(*stars), 0, Qt::AlignHCenter);
}

STBSerieBody::STBSerieBody(STBSerieDataSource* dataSource, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(0, 12, 0, 12);
    column->addWidget(new STBSeasonsView(dataSource));
    if (const QList<Person> people = dataSource->people(); !people.isEmpty())
        column->addWidget(new XTCSection(tr("Cast & Crew"), new PeopleView(people)));
}

STBSerieFooter::STBSerieFooter(STBSerieDataSource*, QWidget* parent) : QWidget(parent) {}

#include "app/vod/XTCSerieParts.h"

#include "app/ui/GenresView.h"
#include "app/ui/PeopleView.h"
#include "app/ui/XTCSection.h"
#include "app/ui/RatingView.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/LoadFailureView.h"
#include "app/vod/SpringingColumn.h"
#include "app/vod/XTCSeasonsView.h"
#include "app/vod/XTCSerieDataSource.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/theme/Font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

XTCSerieHeader::XTCSerieHeader(XTCSerieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), column_(new SpringingColumn(this))
{
    column_->setSpacing(5);
    connect(dataSource, &XTCSerieDataSource::serieChanged, this, [this] { column_->springThrough([this] { rebuild(); }); });
    rebuild();
}

void XTCSerieHeader::rebuild()
{
    DetailWidgets::clear(column_);
    auto* name = DetailWidgets::plainLabel(dataSource_->stream().name, ui::TextStyle::Title2, true, Qt::white);
    name->setWordWrap(true);
    name->setAlignment(Qt::AlignHCenter);
    column_->addWidget(name);
    const auto& serie = dataSource_->serie();
    if (!serie)
        return;
    if (serie->info.releaseDate)
        column_->addWidget(DetailWidgets::plainLabel(*serie->info.releaseDate, ui::TextStyle::Headline, false, Qt::white), 0,
                           Qt::AlignHCenter);
    auto* genres = new GenresView(XTCVodFacts::splitNames(serie->info.genre));
    QPalette white = genres->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    genres->setPalette(white);
    column_->addWidget(genres, 0, Qt::AlignHCenter);
    if (serie->info.rating5Based)
        column_->addWidget(DetailWidgets::stars(XTCVodFacts::headerStars(*serie->info.rating5Based)), 0, Qt::AlignHCenter);
}

XTCSerieBody::XTCSerieBody(XTCSerieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), column_(new QVBoxLayout(this))
{
    column_->setSpacing(12);
    column_->setContentsMargins(0, 12, 0, 12);
    connect(dataSource, &XTCSerieDataSource::serieChanged, this, &XTCSerieBody::rebuild);
    connect(dataSource, &XTCSerieDataSource::loadFailedChanged, this, &XTCSerieBody::rebuild);
    rebuild();
}

void XTCSerieBody::rebuild()
{
    DetailWidgets::clear(column_);
    if (dataSource_->loadFailed() && !dataSource_->serie()) {
        auto* failure = new LoadFailureView(tr("The series' episodes could not be loaded."));
        QPointer<XTCSerieDataSource> model = dataSource_;
        connect(failure, &LoadFailureView::retryRequested, this, [model] {
            if (model) {
                auto loading = model->load(model->stream().seriesId);
                Q_UNUSED(loading); // the views follow the model
            }
        });
        column_->addWidget(failure);
        return;
    }
    column_->addWidget(new XTCSeasonsView(dataSource_));
    if (const QList<Person> people = dataSource_->people(); !people.isEmpty())
        column_->addWidget(new XTCSection(tr("Cast & Crew"), new PeopleView(people)));
}

XTCSerieFooter::XTCSerieFooter(XTCSerieDataSource* dataSource, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 15);
    if (const auto trailer = XTCVodFacts::webLink(dataSource->stream().trailerURL()))
        column->addWidget(DetailWidgets::linkRow(*trailer));
}

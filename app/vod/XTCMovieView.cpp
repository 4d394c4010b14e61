#include "app/vod/XTCMovieView.h"

#include "app/ui/AudioView.h"
#include "app/ui/MoreText.h"
#include "app/ui/PeopleView.h"
#include "app/ui/RatingView.h"
#include "app/ui/VideoView.h"
#include "app/ui/XTCSection.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/LoadFailureView.h"
#include "app/vod/SpringingColumn.h"
#include "app/vod/XTCMovieDataSource.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/theme/Font.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using DetailWidgets::plainLabel;

XTCMovieHeader::XTCMovieHeader(XTCMovieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), column_(new SpringingColumn(this))
{
    column_->setSpacing(5);
    connect(dataSource, &XTCMovieDataSource::vodChanged, this, [this] { column_->springThrough([this] { rebuild(); }); });
    connect(dataSource, &XTCMovieDataSource::isLoadedChanged, this, &XTCMovieHeader::rebuild);
    rebuild();
}

void XTCMovieHeader::rebuild()
{
    DetailWidgets::clear(column_);
    const XTCMovieDataSource& source = *dataSource_;
    auto* play = DetailWidgets::playButton();
    connect(play, &QAbstractButton::clicked, dataSource_, &XTCMovieDataSource::play);
    column_->addWidget(play, 0, Qt::AlignHCenter);
    auto* title = plainLabel(source.stream().name, ui::TextStyle::Title2, true, Qt::white);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    column_->addWidget(title);
    const auto& vod = source.vod();
    if (!vod && source.loadFailed()) {
        // The header is what the page shows first (the body starts below the fold), so the
        // failure stands where the film's facts would have been.
        auto* failure = new LoadFailureView(tr("The film's information could not be loaded."));
        failure->setMessageColor(Qt::white);
        QPointer<XTCMovieDataSource> model = dataSource_;
        connect(failure, &LoadFailureView::retryRequested, this, [model] {
            if (model) {
                auto loading = model->load(QString::number(model->stream().streamId));
                Q_UNUSED(loading); // the views follow the model
            }
        });
        column_->addWidget(failure);
    }
    if (vod) {
        auto* facts = new QHBoxLayout;
        facts->addStretch();
        if (vod->info.releasedate)
            facts->addWidget(plainLabel(*vod->info.releasedate, ui::TextStyle::Headline, false, Qt::white));
        if (const auto running = XTCVodFacts::filmRunningTime(vod->info.durationSecs))
            facts->addWidget(plainLabel(*running, ui::TextStyle::Headline, false, Qt::white));
        facts->addStretch();
        column_->addLayout(facts);
    }
    column_->addLayout(DetailWidgets::ageAndGenres(vod ? vod->info.age : std::nullopt, vod ? vod->info.genres() : QStringList()));
    if (source.stream().rating5Based)
        column_->addWidget(DetailWidgets::stars(XTCVodFacts::headerStars(*source.stream().rating5Based)), 0, Qt::AlignHCenter);
}

XTCMovieBody::XTCMovieBody(XTCMovieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), column_(new QVBoxLayout(this))
{
    column_->setSpacing(12);
    column_->setContentsMargins(0, 12, 0, 12);
    connect(dataSource, &XTCMovieDataSource::vodChanged, this, &XTCMovieBody::rebuild);
    rebuild();
}

void XTCMovieBody::rebuild()
{
    DetailWidgets::clear(column_);
    const XTCMovieDataSource& source = *dataSource_;
    const auto& vod = source.vod();
    if (!vod)
        return;
    if (vod->info.description) {
        auto* overview = new MoreText(source.stream().name, *vod->info.description);
        auto* padded = new QWidget;
        auto* padding = new QVBoxLayout(padded);
        padding->setContentsMargins(12, 0, 12, 0);
        padding->addWidget(overview);
        column_->addWidget(padded);
    }
    if (const QList<Person> people = source.people(); !people.isEmpty())
        column_->addWidget(new XTCSection(tr("Cast & Crew"), new PeopleView(people)));
    const QList<XTC::Video> videos = vod->info.video.elements();
    const QList<XTC::Audio> audios = vod->info.audio.elements();
    if (videos.isEmpty() && audios.isEmpty())
        return;
    auto* cards = new QWidget;
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(12, 5, 12, 5);
    row->setSpacing(15);
    for (int i = 0; i < videos.size(); ++i) {
        auto* card = new VideoView(videos[i], i + 1);
        card->setFixedWidth(MediaCard::cardWidth);
        row->addWidget(card, 0, Qt::AlignTop);
    }
    for (int i = 0; i < audios.size(); ++i) {
        auto* card = new AudioView(audios[i], i + 1);
        card->setFixedWidth(MediaCard::cardWidth);
        row->addWidget(card, 0, Qt::AlignTop);
    }
    row->addStretch();
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroller->setWidget(cards);
    scroller->setFixedHeight(cards->sizeHint().height());
    column_->addWidget(new XTCSection(tr("Media Info"), scroller));
}

XTCMovieFooter::XTCMovieFooter(XTCMovieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), column_(new QVBoxLayout(this))
{
    column_->setSpacing(8);
    column_->setContentsMargins(15, 15, 15, 15);
    connect(dataSource, &XTCMovieDataSource::vodChanged, this, &XTCMovieFooter::rebuild);
    rebuild();
}

void XTCMovieFooter::rebuild()
{
    DetailWidgets::clear(column_);
    const auto& vod = dataSource_->vod();
    if (!vod)
        return;
    if (const auto link = XTCVodFacts::webLink(vod->info.kinopoiskUrl))
        column_->addWidget(DetailWidgets::linkRow(*link));
    if (const auto trailer = XTCVodFacts::webLink(vod->info.trailerURL()))
        column_->addWidget(DetailWidgets::linkRow(*trailer));
}

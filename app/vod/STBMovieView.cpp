#include "app/vod/STBMovieView.h"

#include "app/stb/STBCatalogue.h"
#include "app/ui/MoreText.h"
#include "app/ui/PeopleView.h"
#include "app/ui/RatingView.h"
#include "app/ui/XTCSection.h"
#include "app/vod/DetailWidgets.h"
#include "app/vod/FilmPlayerHandOver.h"
#include "app/vod/PosterArtwork.h"
#include "app/vod/STBVodFacts.h"
#include "platform/ui/theme/Font.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using DetailWidgets::plainLabel;

STBMovieHeader::STBMovieHeader(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent)
    : QWidget(parent), stb_(std::move(stb)), stream_(std::move(stream))
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(5);
    auto* play = DetailWidgets::playButton();
    connect(play, &QAbstractButton::clicked, this, &STBMovieHeader::play);
    column->addWidget(play, 0, Qt::AlignHCenter);
    auto* title = plainLabel(stream_.name, ui::TextStyle::Title2, true, Qt::white);
    title->setWordWrap(true);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);

    auto* facts = new QHBoxLayout;
    facts->addStretch();
    if (stream_.year)
        facts->addWidget(plainLabel(*stream_.year, ui::TextStyle::Headline, false, Qt::white));
    if (const auto running = stream_.durationText())
        facts->addWidget(plainLabel(*running, ui::TextStyle::Headline, false, Qt::white));
    facts->addStretch();
    column->addLayout(facts);

    column->addLayout(DetailWidgets::ageAndGenres(stream_.age, stream_.genres()));

    if (const auto stars = STBVodFacts::headerStars(stream_))
        column->addWidget(DetailWidgets::stars(*stars), 0, Qt::AlignHCenter);
}

std::unique_ptr<orvane::MOVPlaylistInfo> STBMovieHeader::playlist() const
{
    std::vector<orvane::MOV> movs;
    movs.emplace_back(stream_.name, stream_.description, webImageURL(stream_.screenshotUri),
                      [stb = stb_, film = stream_] { return STB::filmLink(stb, film); });
    return std::make_unique<orvane::MOVPlaylistInfo>(stream_.name, std::move(movs), 0);
}

void STBMovieHeader::play() const
{
    FilmPlayerHandOver::open(playlist(), FilmPlayerHandOver::presentingController());
}

STBMovieBody::STBMovieBody(std::shared_ptr<STB::Client>, STB::Stream stream, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(0, 12, 0, 12);
    if (stream.description) {
        auto* padded = new QWidget;
        auto* padding = new QVBoxLayout(padded);
        padding->setContentsMargins(12, 0, 12, 0);
        padding->addWidget(new MoreText(stream.name, *stream.description));
        column->addWidget(padded);
    }
    if (const QList<Person> people = STBVodFacts::people(stream); !people.isEmpty())
        column->addWidget(new XTCSection(tr("Cast & Crew"), new PeopleView(people)));
}

STBMovieFooter::STBMovieFooter(std::shared_ptr<STB::Client>, STB::Stream, QWidget* parent) : QWidget(parent) {}

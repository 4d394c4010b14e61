#include "app/vod/STBSeasonsView.h"

#include "app/vod/STBEpisodeView.h"
#include "app/vod/STBSerieDataSource.h"
#include "app/vod/STBVodFacts.h"
#include "app/vod/SeasonRow.h"
#include "platform/ui/collection/CollectionView.h"

#include <QAbstractButton>
#include <QVBoxLayout>

class STBSeasonsView::Source : public ui::CollectionViewDataSource {
public:
    explicit Source(STBSeasonsView& view) : view_(view) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(view_.shown_.size()); }
    ui::CollectionViewCell* cellForItem(ui::CollectionView& collection, ui::IndexPath path) override
    {
        auto* cell = collection.dequeueReusableCell<STBEpisodeView>(path);
        QPointer<STBSeasonsView> seasons(&view_);
        const STB::Stream season = view_.shownSeason_;
        cell->configure(season, view_.shown_.at(path.item), [seasons, season](qint64 tapped) {
            if (seasons)
                seasons->playEpisode(tapped, season);
        });
        return cell;
    }

private:
    STBSeasonsView& view_;
};

STBSeasonsView::STBSeasonsView(STBSerieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), source_(std::make_unique<Source>(*this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    menuButton_ = SeasonRow::addMenuButton(this, column, [this] { return seasonMenu(); });

    row_ = SeasonRow::episodeRow(STBEpisodeView::height(), this);
    row_->registerCell<STBEpisodeView>();
    row_->setDataSource(source_.get());
    row_->onSelect = [this](ui::IndexPath path) {
        row_->selectItem(std::nullopt);
        if (auto* cell = qobject_cast<STBEpisodeView*>(row_->cellForItem(path)))
            cell->play();
        else if (path.item >= 0 && path.item < shown_.size())
            playEpisode(shown_.at(path.item), shownSeason_);
    };
    column->addWidget(row_);

    connect(dataSource, &STBSerieDataSource::seasonsChanged, this, &STBSeasonsView::refresh);
    connect(dataSource, &STBSerieDataSource::seasonSelectionChanged, this, [this] {
        SeasonRow::fadeOutTiles(row_);
        refresh();
    });
    refresh();
}

STBSeasonsView::~STBSeasonsView()
{
    row_->setDataSource(nullptr);
}

ui::Menu STBSeasonsView::seasonMenu() const
{
    ui::Menu menu;
    if (!dataSource_ || !dataSource_->seasons())
        return menu;
    const std::optional<STB::Stream>& selected = dataSource_->seasonSelection();
    QPointer<STBSerieDataSource> model = dataSource_;
    for (const STB::Stream& season : *dataSource_->seasons()) {
        ui::MenuAction item{STBVodFacts::seasonTitle(season)};
        item.state = selected == season ? ui::MenuAction::State::On : ui::MenuAction::State::Off;
        item.handler = [model, season] {
            if (model)
                model->setSeasonSelection(season);
        };
        menu.children.append(item);
    }
    return menu;
}

void STBSeasonsView::playEpisode(qint64 episode, const STB::Stream& season) const
{
    if (dataSource_)
        dataSource_->play(season, dataSource_->selectedEpisodes(), episode);
}

void STBSeasonsView::refresh()
{
    const std::optional<STB::Stream> selected = dataSource_ ? dataSource_->seasonSelection() : std::nullopt;
    const bool hasSeasons = dataSource_ && dataSource_->seasons() && !dataSource_->seasons()->isEmpty();
    menuButton_->setVisible(selected && hasSeasons);
    if (selected)
        menuButton_->setText(STBVodFacts::seasonTitle(*selected));
    menuButton_->adjustSize();
    row_->setVisible(selected.has_value());
    shownSeason_ = selected.value_or(STB::Stream());
    shown_ = dataSource_ ? dataSource_->selectedEpisodes() : QList<qint64>();
    row_->setSectionOffset(0, 0);
    row_->reloadData();
}

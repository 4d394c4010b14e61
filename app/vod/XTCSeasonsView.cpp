#include "app/vod/XTCSeasonsView.h"

#include "app/vod/SeasonRow.h"
#include "app/vod/XTCEpisodeView.h"
#include "app/vod/XTCSerieDataSource.h"
#include "app/vod/XTCVodFacts.h"
#include "platform/ui/collection/CollectionView.h"

#include <QAbstractButton>
#include <QVBoxLayout>

class XTCSeasonsView::Source : public ui::CollectionViewDataSource {
public:
    explicit Source(XTCSeasonsView& view) : view_(view) {}
    int numberOfSections() const override { return 1; }
    int numberOfItems(int) const override { return int(view_.shown_.size()); }
    ui::CollectionViewCell* cellForItem(ui::CollectionView& collection, ui::IndexPath path) override
    {
        auto* cell = collection.dequeueReusableCell<XTCEpisodeView>(path);
        const XTC::Episode& episode = view_.shown_.at(path.item);
        QPointer<XTCSeasonsView> seasons(&view_);
        cell->configure(episode, [seasons](const XTC::Episode& tapped) {
            if (seasons)
                seasons->play(tapped);
        });
        return cell;
    }

private:
    XTCSeasonsView& view_;
};

XTCSeasonsView::XTCSeasonsView(XTCSerieDataSource* dataSource, QWidget* parent)
    : QWidget(parent), dataSource_(dataSource), source_(std::make_unique<Source>(*this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    menuButton_ = SeasonRow::addMenuButton(this, column, [this] { return seasonMenu(); });

    row_ = SeasonRow::episodeRow(XTCEpisodeView::height(), this);
    row_->registerCell<XTCEpisodeView>();
    row_->setDataSource(source_.get());
    row_->onSelect = [this](ui::IndexPath path) {
        row_->selectItem(std::nullopt);
        if (auto* cell = qobject_cast<XTCEpisodeView*>(row_->cellForItem(path)))
            cell->play();
        else if (path.item >= 0 && path.item < shown_.size())
            play(shown_.at(path.item));
    };
    column->addWidget(row_);

    connect(dataSource, &XTCSerieDataSource::serieChanged, this, &XTCSeasonsView::refresh);
    connect(dataSource, &XTCSerieDataSource::seasonNumberSelectionChanged, this, [this] {
        SeasonRow::fadeOutTiles(row_);
        refresh();
    });
    refresh();
}

XTCSeasonsView::~XTCSeasonsView()
{
    row_->setDataSource(nullptr);
}

QStringList XTCSeasonsView::seasonKeys() const
{
    return dataSource_ && dataSource_->serie() ? XTCVodFacts::seasonKeys(dataSource_->seasons()) : QStringList();
}

std::optional<QList<XTC::Episode>> XTCSeasonsView::episodes(const QString& key) const
{
    if (!dataSource_ || !dataSource_->serie())
        return std::nullopt;
    const auto found = dataSource_->seasons().constFind(key);
    return found == dataSource_->seasons().constEnd() ? std::nullopt : std::optional<QList<XTC::Episode>>(*found);
}

QString XTCSeasonsView::seasonTitle(const QString& key) const
{
    return XTCVodFacts::seasonTitle(dataSource_ ? dataSource_->serie() : std::nullopt, key);
}

ui::Menu XTCSeasonsView::seasonMenu() const
{
    ui::Menu menu;
    const std::optional<QString> selected = dataSource_ ? dataSource_->seasonNumberSelection() : std::nullopt;
    QPointer<XTCSerieDataSource> model = dataSource_;
    for (const QString& key : seasonKeys()) {
        ui::MenuAction item{seasonTitle(key)};
        item.state = selected == key ? ui::MenuAction::State::On : ui::MenuAction::State::Off;
        item.handler = [model, key] {
            if (model)
                model->setSeasonNumberSelection(key);
        };
        menu.children.append(item);
    }
    return menu;
}

void XTCSeasonsView::play(const XTC::Episode& episode) const
{
    if (!dataSource_)
        return;
    const std::optional<QString> selected = dataSource_->seasonNumberSelection();
    const QList<XTC::Episode> season = selected ? episodes(*selected).value_or(QList<XTC::Episode>()) : QList<XTC::Episode>();
    dataSource_->play(season, episode);
}

void XTCSeasonsView::refresh()
{
    const std::optional<QString> selected = dataSource_ ? dataSource_->seasonNumberSelection() : std::nullopt;
    const QStringList keys = seasonKeys();
    menuButton_->setVisible(selected && !keys.isEmpty());
    if (selected)
        menuButton_->setText(seasonTitle(*selected));
    menuButton_->adjustSize();
    shown_ = selected ? episodes(*selected).value_or(QList<XTC::Episode>()) : QList<XTC::Episode>();
    row_->setSectionOffset(0, 0);
    row_->reloadData();
}

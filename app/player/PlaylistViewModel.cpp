#include "app/player/PlaylistViewModel.h"

#include "app/model/AttributeKeys.h"

PlaylistViewModel::Snapshot PlaylistViewModel::build(const QList<M3U::Category>& categories, const PlaylistFilters& filters,
                                                     const QString& searchText)
{
    Snapshot snapshot;
    const QString search = searchText.toLower();
    for (int c = 0; c < categories.size(); ++c) {
        const M3U::Category& category = categories[c];
        if (filters.category && !sameGroupName(*filters.category, category.name()))
            continue;
        snapshot.rows << Row{c, -1};
        for (const M3U::Collection& collection : category.collections) {
            for (const M3U::Channel& channel : collection.channels) {
                if (!search.isEmpty() && !channel.title.toLower().contains(search))
                    continue;
                if (filters.favorites && channel.pIndex < 1)
                    continue;
                snapshot.rows << Row{c, int(snapshot.channels.size())};
                snapshot.channels << channel;
            }
        }
    }
    return snapshot;
}

QString PlaylistViewModel::numberText(int index)
{
    return QStringLiteral("%1").arg(index + 1, 3, 10, QLatin1Char('0'));
}

QUrl PlaylistViewModel::logoURL(const M3U::Channel& channel)
{
    const auto text = channel.attributes.find(M3U::AttributeKey::tvgLogo);
    if (!text || text->isEmpty())
        return {};
    const QUrl url(*text, QUrl::StrictMode);
    return url.isValid() && !url.scheme().isEmpty() ? url : QUrl();
}

PlaylistViewModel::PlaylistViewModel(QObject* parent) : QAbstractListModel(parent) {}

void PlaylistViewModel::setContent(QList<M3U::Category> categories, const PlaylistFilters& filters, const QString& searchText)
{
    Snapshot snapshot = build(categories, filters, searchText);
    beginResetModel();
    categories_ = std::move(categories);
    rows_ = std::move(snapshot.rows);
    channels_ = std::move(snapshot.channels);
    rowById_.clear();
    rowById_.reserve(channels_.size());
    rowWithoutId_ = -1;
    for (int r = int(rows_.size()) - 1; r >= 0; --r) { // backwards: the first of equal ids wins
        if (rows_[r].channel < 0)
            continue;
        if (const auto id = channels_[rows_[r].channel].id)
            rowById_.insert(*id, r);
        else
            rowWithoutId_ = r;
    }
    endResetModel();
}

void PlaylistViewModel::setCurrentId(std::optional<qint64> id)
{
    if (id == currentId_)
        return;
    const int before = currentRow();
    currentId_ = id;
    const int after = currentRow();
    for (int r : {before, after})
        if (r >= 0)
            emit dataChanged(index(r), index(r), {IsCurrentRole});
}

int PlaylistViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

const M3U::Channel* PlaylistViewModel::channel(int row) const
{
    if (row < 0 || row >= rows_.size() || rows_[row].channel < 0)
        return nullptr;
    return &channels_[rows_[row].channel];
}

QString PlaylistViewModel::headerText(int row) const
{
    if (row < 0 || row >= rows_.size())
        return {};
    return categories_[rows_[row].category].name();
}

int PlaylistViewModel::row(std::optional<qint64> channelId) const
{
    return channelId ? rowById_.value(*channelId, -1) : rowWithoutId_;
}

Qt::ItemFlags PlaylistViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return isHeader(index.row()) ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant PlaylistViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const M3U::Channel* shown = channel(index.row());
    switch (role) {
    case Qt::DisplayRole: return shown ? shown->title : headerText(index.row());
    case IsHeaderRole: return shown == nullptr;
    case NumberTextRole: return shown ? numberText(shown->index) : QVariant();
    case IsCurrentRole: return shown && shown->id == currentId_;
    case IsFavoriteRole: return shown && shown->pIndex >= 1;
    case LogoURLRole: return shown ? logoURL(*shown) : QVariant();
    default: return {};
    }
}

#include "app/model/grouping/M3UCategory.h"

#include "app/model/AttributeKeys.h"

#include <QHash>

namespace M3U {

namespace {

QString groupName(const Channel& channel)
{
    const QString* title = channel.attributes.lookup(AttributeKey::groupTitle);
    if (title && !title->isEmpty())
        return *title;
    return ungroupedCategoryName();
}

} // namespace

QString ungroupedCategoryName()
{
    return QStringLiteral("\u23E4\u23E4");
}

QString Category::name() const
{
    if (collections.isEmpty() || collections.first().channels.isEmpty())
        return ungroupedCategoryName();
    return groupName(collections.first().channels.first());
}

QList<Channel> Category::channels() const
{
    QList<Channel> all;
    all.reserve(numberOfChannels);
    for (const Collection& collection : collections)
        all.append(collection.channels);
    return all;
}

QList<Category> groupCategories(const QList<Channel>& channels)
{
    // Positions by name, so each channel finds its group and title in constant time.
    struct Group {
        QList<Collection> collections;
        QHash<QString, qsizetype> collectionByTitle;
        int count = 0;
    };
    QList<Group> groups;
    QHash<QString, qsizetype> groupByName;
    for (const Channel& channel : channels) {
        const QString name = groupName(channel);
        auto found = groupByName.constFind(name);
        qsizetype groupIndex;
        if (found == groupByName.constEnd()) {
            groupIndex = groups.size();
            groupByName.insert(name, groupIndex);
            groups.append(Group());
        } else {
            groupIndex = *found;
        }
        Group& group = groups[groupIndex];
        auto title = group.collectionByTitle.constFind(channel.title);
        if (title == group.collectionByTitle.constEnd()) {
            group.collectionByTitle.insert(channel.title, group.collections.size());
            Collection collection;
            collection.channels.append(channel);
            group.collections.append(std::move(collection));
        } else {
            group.collections[*title].channels.append(channel);
        }
        ++group.count;
    }
    QList<Category> categories;
    categories.reserve(groups.size());
    for (Group& group : groups) {
        Category category;
        category.collections = std::move(group.collections);
        category.numberOfChannels = group.count;
        categories.append(std::move(category));
    }
    return categories;
}

size_t qHash(const Collection& collection, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, collection.id);
    seed = combine(seed, collection.channels.size());
    for (const Channel& channel : collection.channels)
        seed = combine(seed, channel);
    return combine(seed, collection.isHidden);
}

size_t qHash(const Category& category, size_t seed) noexcept
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, category.id);
    for (const Collection& collection : category.collections)
        seed = combine(seed, collection);
    return combine(seed, category.numberOfChannels);
}

} // namespace M3U

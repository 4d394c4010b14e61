/*
 * Checks how a flat channel list becomes categories, and how channels with equal titles become
 * collections inside a category. Both follow first appearance, and reading a category's channels
 * goes through its collections, which can change their order.
 */
#include "app/model/grouping/M3UCategory.h"

#include "app/model/AttributeKeys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Without a group title the attribute is left out altogether, which is a different input from an
// empty value.
M3U::Channel channel(const QString& title, std::optional<QString> groupTitle, const QString& url)
{
    M3U::Channel c;
    c.title = title;
    c.urlString = url;
    if (groupTitle)
        c.attributes.insert(M3U::AttributeKey::groupTitle.toString(), *groupTitle);
    return c;
}

QStringList urls(const QList<M3U::Channel>& channels)
{
    QStringList list;
    for (const auto& c : channels)
        list << c.urlString;
    return list;
}

} // namespace

TEST(M3UCategory, GroupsByFirstAppearanceWithEmptyAndMissingTitlesTogether)
{
    // B has an empty group and C has none; both must land in the one placeholder category, which
    // stands second because B came second.
    const QList<M3U::Channel> channels = {
        channel("A", QStringLiteral("News"), "u1"), channel("B", QString(""), "u2"), channel("C", std::nullopt, "u3"),
        channel("D", QStringLiteral("Sport"), "u4"), channel("E", QStringLiteral("News"), "u5"),
    };
    const QList<M3U::Category> categories = M3U::groupCategories(channels);
    ASSERT_EQ(categories.size(), 3);
    EXPECT_EQ(categories[0].name(), "News");
    EXPECT_EQ(categories[0].numberOfChannels, 2);
    EXPECT_EQ(urls(categories[0].channels()), QStringList({"u1", "u5"}));
    EXPECT_EQ(categories[1].name(), QStringLiteral("\u23E4\u23E4"));
    EXPECT_EQ(categories[1].numberOfChannels, 2);
    EXPECT_EQ(categories[2].name(), "Sport");
    EXPECT_EQ(categories[2].numberOfChannels, 1);
}

TEST(M3UCategory, SameTitlesShareACollectionWithinOneGroupOnly)
{
    const QList<M3U::Channel> channels = {
        channel("One", QStringLiteral("G1"), "a"), channel("Two", QStringLiteral("G1"), "b"),
        channel("One", QStringLiteral("G1"), "c"), channel("One", QStringLiteral("G2"), "d"),
        channel("One", QStringLiteral(" "), "e"), // a blank value is a name of its own
    };
    const QList<M3U::Category> categories = M3U::groupCategories(channels);
    ASSERT_EQ(categories.size(), 3);
    ASSERT_EQ(categories[0].collections.size(), 2);
    EXPECT_EQ(urls(categories[0].collections[0].channels), QStringList({"a", "c"}));
    // The collection that holds two channels is marked hidden.
    EXPECT_TRUE(categories[0].collections[0].isHidden);
    // Read collection by collection, c comes before b although it was added later.
    EXPECT_EQ(urls(categories[0].channels()), QStringList({"a", "c", "b"}));
    EXPECT_EQ(categories[1].collections.size(), 1);
    EXPECT_EQ(categories[2].name(), " ");

    // Every grouping makes new identities.
    EXPECT_NE(M3U::groupCategories(channels)[0], categories[0]);
    EXPECT_TRUE(M3U::groupCategories({}).isEmpty());
}

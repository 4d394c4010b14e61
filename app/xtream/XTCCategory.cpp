/*
 * Converts a catalogue category from and to JSON and hashes it. Writing uses the same three key
 * names that reading asks for, so a key renamed on one side must be renamed on the other.
 */
#include "app/xtream/XTCCategory.h"

#include "app/xtream/XTCHashing.h"
#include "platform/json/Decoding.h"

namespace XTC {

Category Category::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    Category category;
    // Taken as number text, so the id is a string in the record, and writing puts it out as a
    // string; the parent id stays a number.
    category.categoryId = object.numberText(u"categoryId");
    category.categoryName = object.decode<QString>(u"categoryName");
    category.parentId = object.wholeNumber(u"parentId");
    return category;
}

QJsonObject Category::toJson() const
{
    return QJsonObject{
        {QStringLiteral("categoryId"), categoryId},
        {QStringLiteral("categoryName"), categoryName},
        {QStringLiteral("parentId"), parentId},
    };
}

size_t qHash(const Category& category, size_t seed) noexcept
{
    return detail::Hasher(seed).addAll(category.categoryId, category.categoryName, category.parentId).result();
}

} // namespace XTC

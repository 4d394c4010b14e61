/*
 * Converts a programme's categories, credits and attribute maps to compact JSON and back. Reading
 * is strict: text that does not parse, or has the wrong shape at any level, yields no value rather
 * than a partial one. An empty array or object is still valid and gives an empty container, so
 * callers can tell it from a failure.
 */
#include "app/guide/records/EPGProgramDetail.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace EPG {

namespace {
// JSON text must have an array or object at the top, so empty input and bare scalars count as
// parse errors here.
std::optional<QJsonDocument> document(QByteArrayView json)
{
    QJsonParseError error;
    QJsonDocument decoded = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return decoded;
}

// One element that is not a string rejects the whole list: ["News", 5] gives no value, not
// ["News"].
std::optional<QStringList> strings(const QJsonArray& array)
{
    QStringList list;
    list.reserve(array.size());
    for (const QJsonValue& value : array) {
        if (!value.isString())
            return std::nullopt;
        list.append(value.toString());
    }
    return list;
}
} // namespace

QByteArray ProgramDetail::categoriesToJson(const QStringList& categories)
{
    return QJsonDocument(QJsonArray::fromStringList(categories)).toJson(QJsonDocument::Compact);
}

// Keys come out sorted whatever order they were added in, so equal maps give equal bytes; the
// names under a key keep their order.
QByteArray ProgramDetail::creditsToJson(const QMap<QString, QStringList>& credits)
{
    QJsonObject object;
    for (auto it = credits.begin(); it != credits.end(); ++it)
        object.insert(it.key(), QJsonArray::fromStringList(it.value()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray ProgramDetail::mapToJson(const QMap<QString, QString>& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> ProgramDetail::categoriesFromJson(QByteArrayView json)
{
    const auto decoded = document(json);
    if (!decoded || !decoded->isArray())
        return std::nullopt;
    return strings(decoded->array());
}

// A single role whose value is not an array of strings discards all credits, including roles
// already read.
std::optional<QMap<QString, QStringList>> ProgramDetail::creditsFromJson(QByteArrayView json)
{
    const auto decoded = document(json);
    if (!decoded || !decoded->isObject())
        return std::nullopt;
    QMap<QString, QStringList> credits;
    const QJsonObject object = decoded->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isArray())
            return std::nullopt;
        auto names = strings(it.value().toArray());
        if (!names)
            return std::nullopt;
        credits.insert(it.key(), *names);
    }
    return credits;
}

std::optional<QMap<QString, QString>> ProgramDetail::mapFromJson(QByteArrayView json)
{
    const auto decoded = document(json);
    if (!decoded || !decoded->isObject())
        return std::nullopt;
    QMap<QString, QString> map;
    const QJsonObject object = decoded->object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Numbers are not converted: {"aspect": 16} is refused, while {"aspect": "16:9"} is read.
        if (!it.value().isString())
            return std::nullopt;
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

} // namespace EPG

#include "app/guide/records/EPGTVG.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace EPG {

namespace {
// QJsonObject keeps its keys sorted, which is the stored form.
QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

std::optional<QJsonObject> object(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}
} // namespace

QByteArray HttpResponse::toJson() const
{
    QJsonObject object{{QStringLiteral("statusCode"), statusCode}};
    if (etag)
        object.insert(QStringLiteral("etag"), *etag);
    return compact(object);
}

std::optional<HttpResponse> HttpResponse::fromJson(QByteArrayView json)
{
    const auto decoded = object(json);
    if (!decoded)
        return std::nullopt;
    const QJsonValue status = decoded->value(QStringLiteral("statusCode"));
    const double number = status.toDouble(0.5);
    if (!status.isDouble() || number != static_cast<double>(static_cast<int>(number)))
        return std::nullopt;
    HttpResponse response{static_cast<int>(number), std::nullopt};
    const QJsonValue etag = decoded->value(QStringLiteral("etag"));
    if (etag.isString())
        response.etag = etag.toString();
    else if (!etag.isUndefined() && !etag.isNull())
        return std::nullopt;
    return response;
}

QByteArray GeneratorInfo::toJson() const
{
    return compact(QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("url"), url}});
}

std::optional<GeneratorInfo> GeneratorInfo::fromJson(QByteArrayView json)
{
    const auto decoded = object(json);
    if (!decoded)
        return std::nullopt;
    const QJsonValue name = decoded->value(QStringLiteral("name"));
    const QJsonValue url = decoded->value(QStringLiteral("url"));
    if (!name.isString() || !url.isString())
        return std::nullopt;
    return GeneratorInfo{name.toString(), url.toString()};
}

void TVG::appendChecksum(const QString& checksum)
{
    checksums.append(checksum);
    if (checksums.size() > maxChecksums)
        checksums.remove(0, checksums.size() - maxChecksums);
}

QByteArray TVG::checksumsToJson(const QStringList& checksums)
{
    return QJsonDocument(QJsonArray::fromStringList(checksums)).toJson(QJsonDocument::Compact);
}

std::optional<QStringList> TVG::checksumsFromJson(QByteArrayView json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue& value : document.array()) {
        if (!value.isString())
            return std::nullopt;
        list.append(value.toString());
    }
    return list;
}

} // namespace EPG

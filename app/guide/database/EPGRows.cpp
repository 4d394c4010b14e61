/*
 * Turns stored rows into guide records, and dates into their stored text. The record readers pick
 * columns by name and pass dates and JSON through small helpers in required and optional forms.
 * The optional helpers accept NULL as absent, but a value that is present and cannot be parsed
 * throws in both forms. One bad column therefore fails the whole record instead of yielding a
 * half-filled one.
 */
#include "app/guide/database/EPGRows.h"

#include "platform/sql/DatabaseError.h"
#include "platform/sql/StoredDate.h"

namespace EPG::Rows {

using platform::sql::DatabaseError;
using platform::sql::Row;
namespace StoredDate = platform::sql::StoredDate;

namespace {
QDateTime requiredDate(const Row& row, QStringView column)
{
    const auto date = StoredDate::parse(row.text(column));
    if (!date)
        throw DatabaseError::decoding(QStringLiteral("\"%1\" is no date").arg(column));
    return *date;
}

std::optional<QDateTime> optionalDate(const Row& row, QStringView column)
{
    const auto text = row.optionalText(column);
    if (!text)
        return std::nullopt;
    const auto date = StoredDate::parse(*text);
    // Text that is present but unreadable is an error, not an absent date; treating it as absent
    // would hide a damaged row.
    if (!date)
        throw DatabaseError::decoding(QStringLiteral("\"%1\" is no date").arg(column));
    return date;
}

// The record's own decoder does the parsing and reports failure as nullopt. That is kept apart
// from a NULL column: NULL returns nullopt to the caller, a failed decode throws.
template <typename T>
std::optional<T> optionalJson(const Row& row, QStringView column, std::optional<T> (*decode)(QByteArrayView))
{
    const auto text = row.optionalText(column);
    if (!text)
        return std::nullopt;
    auto value = decode(text->toUtf8());
    if (!value)
        throw DatabaseError::decoding(QStringLiteral("\"%1\" holds no valid JSON").arg(column));
    return value;
}

template <typename T>
T requiredJson(const Row& row, QStringView column, std::optional<T> (*decode)(QByteArrayView))
{
    // There is no NULL check here because row.text demands a value; an empty list has to be stored
    // as JSON, not as NULL.
    auto value = decode(row.text(column).toUtf8());
    if (!value)
        throw DatabaseError::decoding(QStringLiteral("\"%1\" holds no valid JSON").arg(column));
    return *value;
}
} // namespace

platform::sql::Value date(const QDateTime& value)
{
    return StoredDate::text(value);
}

// An absent date becomes a default Value, the same one the save methods use for other absent
// columns.
platform::sql::Value date(const std::optional<QDateTime>& value)
{
    return value ? date(*value) : platform::sql::Value();
}

TVG tvg(const Row& row)
{
    TVG record;
    record.id = row.optionalInt64(u"id");
    // Strict mode refuses malformed text where the tolerant mode would try to repair it. The URL
    // identifies the source, so a silently altered one would no longer match its row.
    const QUrl url(row.text(u"url"), QUrl::StrictMode);
    if (!url.isValid() || url.isEmpty())
        throw DatabaseError::decoding(QStringLiteral("\"url\" is no URL"));
    record.url = url;
    record.guideId = row.optionalInt64(u"guideId");
    record.dateUpdated = optionalDate(row, u"dateUpdated");
    record.response = optionalJson<HttpResponse>(row, u"response", &HttpResponse::fromJson);
    record.generatorInfo = optionalJson<GeneratorInfo>(row, u"generatorInfo", &GeneratorInfo::fromJson);
    record.checksums = requiredJson<QStringList>(row, u"checksums", &TVG::checksumsFromJson);
    return record;
}

Guide guide(const Row& row)
{
    // The values are given by position, so their order must follow the fields of Guide.
    return Guide{row.optionalInt64(u"id"), optionalDate(row, u"dateUpdated"), row.optionalInt64(u"updatedTVGId")};
}

Channel channel(const Row& row)
{
    return Channel{row.optionalInt64(u"id"), row.optionalInt64(u"guideId"), row.text(u"channelId"),
                   row.text(u"displayName"), row.optionalText(u"icon")};
}

ProgramInfo programInfo(const Row& row)
{
    // Values go by position here too: title and desc are both text, as are start and stop both
    // dates, so a swapped pair would still compile.
    return ProgramInfo{row.optionalInt64(u"id"), row.optionalInt64(u"guideId"), row.text(u"channelId"),
                       row.text(u"title"), row.text(u"desc"), requiredDate(row, u"start"), requiredDate(row, u"stop")};
}

ProgramDetail programDetail(const Row& row)
{
    ProgramDetail detail;
    detail.id = row.optionalInt64(u"id");
    detail.programInfoId = row.optionalInt64(u"programInfoId");
    detail.icon = row.optionalText(u"icon");
    detail.categories = requiredJson<QStringList>(row, u"categories", &ProgramDetail::categoriesFromJson);
    detail.credits = requiredJson<QMap<QString, QStringList>>(row, u"credits", &ProgramDetail::creditsFromJson);
    detail.video = optionalJson<QMap<QString, QString>>(row, u"video", &ProgramDetail::mapFromJson);
    detail.audio = optionalJson<QMap<QString, QString>>(row, u"audio", &ProgramDetail::mapFromJson);
    return detail;
}

} // namespace EPG::Rows

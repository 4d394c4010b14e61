/*
 * Converts one film of the catalogue between JSON and a VodStream, builds its playback address and
 * hashes it. The raw text of the stream type links these parts: decode reads it, toJson writes it
 * and url uses it as a path segment. A new field needs a line in decode, toJson and qHash.
 */
#include "app/xtream/XTCVodStream.h"

#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCJsonWriting.h"
#include "platform/json/Decoding.h"
#include "platform/net/QueryEncoder.h"

using platform::net::QueryEncoder;

namespace XTC {

// streamId, num, name and streamType are required. The member default of movie therefore does not
// stand in for a missing type; it shows only in a VodStream built by hand.
VodStream VodStream::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    VodStream stream;
    stream.streamId = object.wholeNumber(u"streamId");
    stream.num = object.wholeNumber(u"num");
    stream.name = object.decode<QString>(u"name");
    // An unfamiliar text is not an error: it becomes StreamType::unknown, so one odd type does not
    // make the film undecodable.
    stream.streamType = object.decode<StreamType>(u"streamType");
    stream.streamIcon = object.decodeIfPresent<QString>(u"streamIcon");
    stream.added = object.numberTextIfPresent(u"added");
    stream.categoryId = object.numberTextIfPresent(u"categoryId");
    stream.customSid = object.decodeIfPresent<QString>(u"customSid");
    stream.directSource = object.decodeIfPresent<QString>(u"directSource");
    stream.rating = object.decodeIfPresent<DynamicDouble>(u"rating");
    stream.rating5Based = object.decodeIfPresent<DynamicDouble>(u"rating5Based");
    stream.containerExtension = object.decodeIfPresent<QString>(u"containerExtension");
    return stream;
}

// The type is written as its table text, not as the enum's number. A text that decoded to unknown
// is written back as "unknown", so the original wording is not kept.
QJsonObject VodStream::toJson() const
{
    QJsonObject object{
        {QStringLiteral("streamId"), streamId},
        {QStringLiteral("num"), num},
        {QStringLiteral("name"), name},
        {QStringLiteral("streamType"), rawValue(streamType)},
    };
    detail::insertIfPresent(object, QStringLiteral("streamIcon"), streamIcon);
    detail::insertIfPresent(object, QStringLiteral("added"), added);
    detail::insertIfPresent(object, QStringLiteral("categoryId"), categoryId);
    detail::insertIfPresent(object, QStringLiteral("customSid"), customSid);
    detail::insertIfPresent(object, QStringLiteral("directSource"), directSource);
    detail::insertIfPresent(object, QStringLiteral("rating"), rating);
    detail::insertIfPresent(object, QStringLiteral("rating5Based"), rating5Based);
    detail::insertIfPresent(object, QStringLiteral("containerExtension"), containerExtension);
    return object;
}

QUrl VodStream::url(const Credential& credential) const
{
    QUrl url = QueryEncoder::appendingPathSegment(credential.serverURL, rawValue(streamType));
    url = QueryEncoder::appendingPathSegment(url, credential.username);
    url = QueryEncoder::appendingPathSegment(url, credential.password);
    url = QueryEncoder::appendingPathSegment(url, QString::number(streamId));
    // This comes last because the extension belongs to the final segment, the id. Without one, the
    // address ends in the bare id.
    if (containerExtension)
        url = QueryEncoder::appendingPathExtension(url, *containerExtension);
    return url;
}

// Hashes the twelve fields that equality compares; the stream type has its own qHash, which works
// on its raw text.
size_t qHash(const VodStream& stream, size_t seed) noexcept
{
    return detail::Hasher(seed)
        .addAll(stream.streamId, stream.num, stream.name, stream.streamType, stream.streamIcon, stream.added,
                stream.categoryId, stream.customSid, stream.directSource, stream.rating, stream.rating5Based,
                stream.containerExtension)
        .result();
}

} // namespace XTC

/*
 * Turns the live streams of an account into playlist channels. A decoded LiveStream makes its
 * channel with two helpers built once per list: CategoryNames resolves the category id to a group
 * name, and LiveStreamAddresses holds the encoded account part of the address. Both url and
 * LiveStreamAddresses start from accountBase, which keeps the two forms of the address in step.
 * The shorter channel overload builds both helpers for a single stream and passes them on.
 */
#include "app/xtream/XTCLiveStream.h"

#include "app/model/AttributeKeys.h"
#include "app/model/UrlText.h"
#include "app/xtream/XTCCredential.h"
#include "app/xtream/XTCHashing.h"
#include "app/xtream/XTCJsonWriting.h"
#include "platform/json/Decoding.h"
#include "platform/net/QueryEncoder.h"

#include <algorithm>
#include <limits>

using platform::net::QueryEncoder;

namespace XTC {

CategoryNames::CategoryNames(const QList<Category>& categories)
{
    names_.reserve(categories.size());
    // insert would replace an earlier entry, so the check keeps the first: "5" as News and then
    // "5" as Sport leaves News.
    for (const Category& category : categories)
        if (!names_.contains(category.categoryId))
            names_.insert(category.categoryId, category.categoryName);
}

const QString* CategoryNames::find(const QString& categoryId) const
{
    // The pointer leads into the hash and is valid only while this object lives unchanged; nullptr
    // means an unknown id.
    const auto it = names_.constFind(categoryId);
    return it == names_.cend() ? nullptr : &it.value();
}

LiveStream LiveStream::decode(const platform::json::Value& value)
{
    const platform::json::Object object(value);
    LiveStream stream;
    // These four are required, and a stream lacking one fails to decode; the rest may be missing.
    stream.streamId = object.wholeNumber(u"streamId");
    stream.num = object.wholeNumber(u"num");
    stream.name = object.decode<QString>(u"name");
    stream.streamType = object.decode<StreamType>(u"streamType");
    stream.streamIcon = object.decodeIfPresent<QString>(u"streamIcon");
    stream.epgChannelId = object.decodeIfPresent<QString>(u"epgChannelId");
    stream.added = object.numberTextIfPresent(u"added");
    stream.categoryId = object.numberTextIfPresent(u"categoryId");
    stream.customSid = object.decodeIfPresent<QString>(u"customSid");
    stream.directSource = object.decodeIfPresent<QString>(u"directSource");
    stream.tvArchive = object.wholeNumberIfPresent(u"tvArchive");
    stream.isAdult = object.decodeIfPresent<DynamicBool>(u"isAdult");
    return stream;
}

QJsonObject LiveStream::toJson() const
{
    QJsonObject object{
        {QStringLiteral("streamId"), streamId},
        {QStringLiteral("num"), num},
        {QStringLiteral("name"), name},
        {QStringLiteral("streamType"), rawValue(streamType)},
    };
    detail::insertIfPresent(object, QStringLiteral("streamIcon"), streamIcon);
    detail::insertIfPresent(object, QStringLiteral("epgChannelId"), epgChannelId);
    detail::insertIfPresent(object, QStringLiteral("added"), added);
    detail::insertIfPresent(object, QStringLiteral("categoryId"), categoryId);
    detail::insertIfPresent(object, QStringLiteral("customSid"), customSid);
    detail::insertIfPresent(object, QStringLiteral("directSource"), directSource);
    detail::insertIfPresent(object, QStringLiteral("tvArchive"), tvArchive);
    detail::insertIfPresent(object, QStringLiteral("isAdult"), isAdult);
    return object;
}

namespace {
QUrl accountBase(const Credential& credential)
{
    const QUrl withUser = QueryEncoder::appendingPathSegment(credential.serverURL, credential.username);
    return QueryEncoder::appendingPathSegment(withUser, credential.password);
}
} // namespace

QUrl LiveStream::url(const Credential& credential) const
{
    return QueryEncoder::appendingPathSegment(accountBase(credential), QString::number(streamId));
}

LiveStreamAddresses::LiveStreamAddresses(const Credential& credential)
    : accountBase_(accountBase(credential))
{
    // Plain text can be added only to a bare path: after a query or fragment the id would end up
    // inside that part. prefix_ then stays empty, which sends addressText down the slower route.
    if (!accountBase_.hasQuery() && !accountBase_.hasFragment()) {
        prefix_ = accountBase_.toString(QUrl::FullyEncoded);
        // A base ending in /u/p gives a prefix ending in /u/p/, and the address of stream 7 then
        // ends in /u/p/7.
        if (!prefix_.endsWith(u'/'))
            prefix_.append(u'/');
    }
}

QString LiveStreamAddresses::addressText(qint64 streamId) const
{
    const QString id = QString::number(streamId); // digits and "-" need no encoding
    if (!prefix_.isEmpty())
        return prefix_ + id;
    return QueryEncoder::appendingPathSegment(accountBase_, id).toString(QUrl::FullyEncoded);
}

M3U::Channel LiveStream::channel(const Credential& credential, const QList<Category>& categories) const
{
    return channel(LiveStreamAddresses(credential), CategoryNames(categories), 0);
}

namespace {
// Made once: a list of fifty thousand channels shares these three key texts.
const QString& attributeKey(QStringView key)
{
    // Local statics are initialised once even if several threads arrive together, and copies of a
    // QString share its data.
    static const QString tvgId = M3U::AttributeKey::tvgId.toString();
    static const QString tvgLogo = M3U::AttributeKey::tvgLogo.toString();
    static const QString groupTitle = M3U::AttributeKey::groupTitle.toString();
    // Any key but the first two yields groupTitle, so a fourth attribute needs its own branch
    // here.
    return key == M3U::AttributeKey::tvgId ? tvgId : key == M3U::AttributeKey::tvgLogo ? tvgLogo : groupTitle;
}
} // namespace

M3U::Channel LiveStream::channel(const LiveStreamAddresses& addresses, const CategoryNames& categories, int position) const
{
    M3U::Channel channel;
    // A number no index can hold is no number: clamped, it would land on the place of another.
    const bool numFits = num >= std::numeric_limits<int>::min() && num <= std::numeric_limits<int>::max();
    // With a 32-bit int, num 3000000000 exceeds the limit of 2147483647, so such a stream at
    // position 12 gets index 12; zero and negative values that fit are kept.
    channel.index = numFits ? int(num) : position;
    channel.title = name;
    channel.duration = 0;
    channel.urlString = addresses.addressText(streamId);
    channel.attributes.reserve(3);
    if (epgChannelId)
        channel.attributes.insert(attributeKey(M3U::AttributeKey::tvgId), *epgChannelId);
    // The logo is written back from the parsed URL, so its text may differ from streamIcon; text
    // that does not read as a URL just leaves the attribute out.
    if (streamIcon)
        if (const auto logo = model::urlFromText(*streamIcon))
            channel.attributes.insert(attributeKey(M3U::AttributeKey::tvgLogo), model::urlText(*logo));
    // A category id that the list does not name leaves the channel without a group.
    if (categoryId)
        if (const QString* group = categories.find(*categoryId))
            channel.attributes.insert(attributeKey(M3U::AttributeKey::groupTitle), *group);
    return channel;
}

size_t qHash(const LiveStream& stream, size_t seed) noexcept
{
    // Covers the same fields as the defaulted ==, so equal streams hash alike.
    return detail::Hasher(seed)
        .addAll(stream.streamId, stream.num, stream.name, stream.streamType, stream.streamIcon, stream.epgChannelId,
                stream.added, stream.categoryId, stream.customSid, stream.directSource, stream.tvArchive,
                stream.isAdult)
        .result();
}

} // namespace XTC

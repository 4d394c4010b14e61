#pragma once

#include "app/model/M3UChannel.h"
#include "app/xtream/XTCCategory.h"
#include "app/xtream/XTCStreamType.h"

#include "platform/json/DynamicBool.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <optional>

namespace XTC {

using platform::json::DynamicBool;

struct Credential;

// The live category names by id, the first category of an id winning: built once per list so
// that each stream finds its group in one lookup.
class CategoryNames {
public:
    CategoryNames() = default;
    explicit CategoryNames(const QList<Category>& categories);
    const QString* find(const QString& categoryId) const;

private:
    QHash<QString, QString> names_;
};

// One live channel of an account.
struct LiveStream {
    qint64 streamId = 0;
    qint64 num = 0;
    QString name;
    StreamType streamType = StreamType::live;
    std::optional<QString> streamIcon;
    std::optional<QString> epgChannelId;
    std::optional<QString> added;
    std::optional<QString> categoryId;
    std::optional<QString> customSid;
    std::optional<QString> directSource;
    std::optional<qint64> tvArchive;
    std::optional<DynamicBool> isAdult;

    static LiveStream decode(const platform::json::Value& value);
    QJsonObject toJson() const;

    // The server address with the user name, the password and the stream id as path segments.
    QUrl url(const Credential& credential) const;

    // The playlist channel of this stream: index = num, title = name, the stream address, and
    // the attributes "tvg-id" (epgChannelId, even empty), "tvg-logo" (streamIcon when it reads
    // as a URL) and "group-title" (the name of the first category with this categoryId). A num
    // beyond the range of an index counts as none: the index is then the stream's position in
    // its list (0 for a stream alone).
    M3U::Channel channel(const Credential& credential, const QList<Category>& categories) const;
    // The same for a whole list: the account part of the address and the category index made once.
    M3U::Channel channel(const class LiveStreamAddresses& addresses, const CategoryNames& categories, int position) const;

    bool operator==(const LiveStream& other) const = default;
};

size_t qHash(const LiveStream& stream, size_t seed = 0) noexcept;

// The address of every live stream of one account: the account part is encoded once, so a list
// of tens of thousands of streams does not parse a URL per stream. Gives the same text as
// LiveStream::url.
class LiveStreamAddresses {
public:
    explicit LiveStreamAddresses(const Credential& credential);
    QString addressText(qint64 streamId) const;

private:
    QUrl accountBase_;
    QString prefix_; // the base text and "/", when the base has no query or fragment
};

} // namespace XTC

#pragma once

#include "app/model/M3UChannel.h"
#include "app/storage/database/M3URecent.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>
#include <variant>

// A section of the channel collection: the guide sources, continue watching, or one group.
// Group names compare as their canonical (NFC) forms, so a name typed with combining marks is the
// same group as its precomposed spelling.
class M3UPlaylistSection {
public:
    enum class Kind { epgs, continueWatch, group };

    static M3UPlaylistSection epgs() { return M3UPlaylistSection(Kind::epgs, {}); }
    static M3UPlaylistSection continueWatch() { return M3UPlaylistSection(Kind::continueWatch, {}); }
    static M3UPlaylistSection group(const QString& name) { return M3UPlaylistSection(Kind::group, name); }

    Kind kind() const { return kind_; }
    const QString& name() const { return name_; } // groups only; as the category gives it

    bool operator==(const M3UPlaylistSection& other) const
    {
        return kind_ == other.kind_ && (kind_ != Kind::group || canonical_ == other.canonical_);
    }
    friend size_t qHash(const M3UPlaylistSection& section, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, int(section.kind_), section.canonical_);
    }
    // Canonical equality of two group names.
    static bool sameName(const QString& a, const QString& b);

private:
    M3UPlaylistSection(Kind kind, const QString& name);
    Kind kind_;
    QString name_;
    QString canonical_;
};

// An item of the channel collection: a guide source, a continue-watching entry or a channel.
// Two items are equal only with every field of their channel equal, so a channel whose favourite
// mark or play date changed is a new item. An item shares its record and keeps its hash: a
// snapshot of ten thousand channels copies pointers, and indexing or comparing it hashes no text.
class M3UPlaylistItem {
public:
    enum class Kind { epg, recent, channel };
    using SharedChannel = std::shared_ptr<const M3U::Channel>;

    static M3UPlaylistItem epg(const QUrl& url) { return M3UPlaylistItem(url); }
    static M3UPlaylistItem recent(const M3U::Recent& recent)
    {
        return M3UPlaylistItem(std::make_shared<const M3U::Recent>(recent));
    }
    static M3UPlaylistItem channel(const M3U::Channel& channel) { return M3UPlaylistItem(std::make_shared<const M3U::Channel>(channel)); }
    static M3UPlaylistItem channel(SharedChannel channel) { return M3UPlaylistItem(std::move(channel)); }

    Kind kind() const { return Kind(value_.index()); }
    const QUrl* tvgURL() const { return std::get_if<QUrl>(&value_); }
    const M3U::Recent* recentEntry() const;
    // The channel a recent or channel item stands for; nothing for a guide source.
    const M3U::Channel* channelValue() const;

    bool operator==(const M3UPlaylistItem& other) const;
    friend size_t qHash(const M3UPlaylistItem& item, size_t seed) noexcept;

private:
    using Value = std::variant<QUrl, std::shared_ptr<const M3U::Recent>, SharedChannel>;
    explicit M3UPlaylistItem(Value value);
    Value value_;
    size_t hash_;
};

size_t qHash(const M3UPlaylistItem& item, size_t seed = 0) noexcept;

template <>
struct std::hash<M3UPlaylistSection> {
    size_t operator()(const M3UPlaylistSection& s) const noexcept { return qHash(s); }
};
template <>
struct std::hash<M3UPlaylistItem> {
    size_t operator()(const M3UPlaylistItem& i) const noexcept { return qHash(i); }
};

#include "app/browser/M3UPlaylistItems.h"

M3UPlaylistSection::M3UPlaylistSection(Kind kind, const QString& name)
    : kind_(kind), name_(name), canonical_(name.normalized(QString::NormalizationForm_C))
{
}

bool M3UPlaylistSection::sameName(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

namespace {
size_t contentHash(const std::variant<QUrl, std::shared_ptr<const M3U::Recent>, M3UPlaylistItem::SharedChannel>& value)
{
    const size_t seed = qHash(int(value.index()));
    if (const auto* url = std::get_if<QUrl>(&value))
        return qHash(*url, seed);
    if (const auto* recent = std::get_if<std::shared_ptr<const M3U::Recent>>(&value))
        return M3U::qHash((*recent)->playlist, M3U::qHash((*recent)->channel, seed));
    return M3U::qHash(*std::get<M3UPlaylistItem::SharedChannel>(value), seed);
}
} // namespace

M3UPlaylistItem::M3UPlaylistItem(Value value) : value_(std::move(value)), hash_(contentHash(value_)) {}

const M3U::Recent* M3UPlaylistItem::recentEntry() const
{
    const auto* recent = std::get_if<std::shared_ptr<const M3U::Recent>>(&value_);
    return recent ? recent->get() : nullptr;
}

const M3U::Channel* M3UPlaylistItem::channelValue() const
{
    if (const M3U::Recent* recent = recentEntry())
        return &recent->channel;
    const auto* channel = std::get_if<SharedChannel>(&value_);
    return channel ? channel->get() : nullptr;
}

bool M3UPlaylistItem::operator==(const M3UPlaylistItem& other) const
{
    if (hash_ != other.hash_ || value_.index() != other.value_.index())
        return false;
    if (const auto* url = std::get_if<QUrl>(&value_))
        return *url == std::get<QUrl>(other.value_);
    if (const auto* recent = std::get_if<std::shared_ptr<const M3U::Recent>>(&value_)) {
        const auto& theirs = std::get<std::shared_ptr<const M3U::Recent>>(other.value_);
        return *recent == theirs || **recent == *theirs;
    }
    const auto& mine = std::get<SharedChannel>(value_);
    const auto& theirs = std::get<SharedChannel>(other.value_);
    return mine == theirs || *mine == *theirs;
}

size_t qHash(const M3UPlaylistItem& item, size_t seed) noexcept
{
    return qHashMulti(seed, item.hash_);
}

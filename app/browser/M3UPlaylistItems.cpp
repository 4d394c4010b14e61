#include "app/browser/M3UPlaylistItems.h"

M3UPlaylistSection::M3UPlaylistSection(Kind kind, const QString& name)
    : kind_(kind), name_(name), canonical_(name.normalized(QString::NormalizationForm_C))
{
}

bool M3UPlaylistSection::sameName(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

const M3U::Channel* M3UPlaylistItem::channelValue() const
{
    if (const auto* recent = std::get_if<M3U::Recent>(&value_))
        return &recent->channel;
    return std::get_if<M3U::Channel>(&value_);
}

size_t qHash(const M3UPlaylistItem& item, size_t seed) noexcept
{
    seed = qHashMulti(seed, int(item.value_.index()));
    if (const auto* url = std::get_if<QUrl>(&item.value_))
        return qHash(*url, seed);
    if (const auto* recent = std::get_if<M3U::Recent>(&item.value_))
        return M3U::qHash(recent->playlist, M3U::qHash(recent->channel, seed));
    return M3U::qHash(std::get<M3U::Channel>(item.value_), seed);
}

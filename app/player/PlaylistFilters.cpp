#include "app/player/PlaylistFilters.h"

PlaylistFilters PlaylistFilters::choosingCategory(const QString& name) const
{
    if (category && sameGroupName(*category, name))
        return {std::nullopt, favorites};
    return {name, false};
}

PlaylistFilters PlaylistFilters::togglingFavorites() const
{
    return {std::nullopt, !favorites};
}

bool sameGroupName(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    return a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

#pragma once

#include <QString>

#include <optional>

// The two filters of the channel list, as the settings the browser shares hold them: one group
// by name (none: every group) and favourites only. The menu's choices keep at most one of them
// on; another screen may still have set both.
struct PlaylistFilters {
    std::optional<QString> category;
    bool favorites = false;

    bool isFiltering() const { return category.has_value() || favorites; }
    // The group that is already chosen clears the group and leaves favourites alone; another
    // group is chosen and turns favourites off.
    PlaylistFilters choosingCategory(const QString& name) const;
    // Clears the group and flips favourites.
    PlaylistFilters togglingFavorites() const;

    bool operator==(const PlaylistFilters&) const = default;
};

// Group names compare as texts, not as code points: a name typed with a combining accent equals
// the one written with the precomposed letter.
bool sameGroupName(const QString& a, const QString& b);

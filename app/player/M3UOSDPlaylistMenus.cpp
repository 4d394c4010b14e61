#include "app/player/M3UOSDPlaylistMenus.h"

#include "app/player/RelativeAgeText.h"

#include <QCoreApplication>

namespace M3UOSDPlaylistMenus {

namespace {
QString tr(const char* text) { return QCoreApplication::translate("M3UOSDPlaylistView", text); }
} // namespace

QList<M3U::Recent> recentsOfPlaylist(const QList<M3U::Recent>& history, std::optional<qint64> playlistId, int limit)
{
    QList<M3U::Recent> mine;
    for (const M3U::Recent& recent : history) {
        if (mine.size() >= limit)
            break;
        if (recent.channel.playlistId == playlistId)
            mine << recent;
    }
    return mine;
}

QString recentTitle(const M3U::Channel& channel)
{
    return QStringLiteral("%1 ").arg(channel.index + 1, 3, 10, QLatin1Char('0')) + channel.title;
}

ui::Menu recentsMenu(const std::optional<QList<M3U::Recent>>& history, std::optional<qint64> playlistId,
                     const QDateTime& now, std::function<void(const M3U::Channel&)> choose)
{
    ui::Menu menu;
    if (!history)
        return menu;
    ui::Menu section{.title = tr("Recents"), .displayInline = true};
    for (const M3U::Recent& recent : recentsOfPlaylist(*history, playlistId)) {
        ui::MenuAction item{.title = recentTitle(recent.channel)};
        if (recent.channel.datePlayed)
            item.subtitle = relativeAgeText(*recent.channel.datePlayed, now);
        item.handler = [choose, channel = recent.channel] {
            if (choose)
                choose(channel);
        };
        section.children << ui::MenuElement(std::move(item));
    }
    menu.children << ui::MenuElement(std::move(section));
    return menu;
}

QString groupTitle(const M3U::Category& category)
{
    return category.name() + QStringLiteral(" (") + QString::number(category.numberOfChannels) + QLatin1Char(')');
}

QString filterSymbol(const PlaylistFilters& filters)
{
    return filters.isFiltering() ? QStringLiteral("line.3.horizontal.decrease.circle.fill")
                                 : QStringLiteral("line.3.horizontal.decrease.circle");
}

ui::Menu filterMenu(QList<M3U::Category> categories, const PlaylistFilters& filters,
                    std::function<void(const PlaylistFilters&)> apply)
{
    const QString checkmark = QStringLiteral("checkmark");
    ui::Menu groups{.title = tr("Groups"), .image = filters.category ? checkmark : QString()};
    groups.children << ui::MenuElement::deferred([categories = std::move(categories), filters, apply,
                                                  checkmark](const ui::MenuElement::Completion& done) {
        QList<ui::MenuElement> items;
        items.reserve(categories.size());
        for (const M3U::Category& category : categories) {
            const QString name = category.name();
            ui::MenuAction item{.title = groupTitle(category)};
            if (filters.category && sameGroupName(*filters.category, name))
                item.image = checkmark;
            item.handler = [apply, filters, name] { apply(filters.choosingCategory(name)); };
            items << ui::MenuElement(std::move(item));
        }
        done(std::move(items));
    });
    ui::MenuAction favorites{.title = tr("Favorites"),
                             .image = filters.favorites ? QStringLiteral("star.fill") : QStringLiteral("star")};
    favorites.handler = [apply, filters] { apply(filters.togglingFavorites()); };
    ui::Menu section{.title = tr("Filter"), .displayInline = true};
    section.children << ui::MenuElement(std::move(groups)) << ui::MenuElement(std::move(favorites));
    ui::Menu menu;
    menu.children << ui::MenuElement(std::move(section));
    return menu;
}

} // namespace M3UOSDPlaylistMenus

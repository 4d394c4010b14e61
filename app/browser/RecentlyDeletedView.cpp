/*
 * Supplies the shared grid with deleted channels: a live query, a single section and a tile menu.
 * Each query result goes through apply(), and the menu's actions work on data copied when the menu
 * is built.
 */
#include "app/browser/RecentlyDeletedView.h"

#include "app/browser/ChannelEdits.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"

#include "platform/ui/services/Pasteboard.h"

#include <QPointer>

// Titles are capped at two lines, and without a play time each tile has one faint row.
RecentlyDeletedView::RecentlyDeletedView(BrowserServices services, QWidget* parent)
    : RecentGrid(std::move(services), {tr("Recently Deleted"), QStringLiteral("trash"), QStringLiteral("No deleted items"), 2, false},
                 parent)
{
}

std::unique_ptr<QueryCore> RecentlyDeletedView::observe(const std::shared_ptr<platform::sql::DatabasePool>& database)
{
    auto query = std::make_unique<Query<M3URecentlyDeletedRequest>>(M3URecentlyDeletedRequest{maxLength}, database);
    // Connected before update() so that no result can be missed. The raw pointer stays good after
    // the unique_ptr is handed to the caller, and the connection ends when the query is destroyed.
    connect(query.get(), &QueryCore::valueChanged, this, [this, observed = query.get()] {
        // A change without a value is skipped, so apply() only ever gets a real list.
        if (observed->wrappedValue())
            apply(*observed->wrappedValue());
    });
    query->update();
    return query;
}

QList<OrderedRecents> RecentlyDeletedView::sectionsFor(const QList<M3U::Recent>& recents, const QTimeZone&) const
{
    // One section without a heading, in the order the database gives.
    if (recents.isEmpty())
        return {};
    return {OrderedRecents{std::nullopt, recents}};
}

std::optional<ui::Menu> RecentlyDeletedView::menu(ui::IndexPath path)
{
    const M3U::Recent* found = recentAt(path);
    if (!found)
        return std::nullopt;
    // Copied so that the actions don't depend on how long the pointer from recentAt() stays valid.
    const M3U::Channel channel = found->channel;
    // Turns null if the view is destroyed while the menu is still around; Put Back then does
    // nothing.
    QPointer<RecentlyDeletedView> self(this);
    ui::Menu section;
    section.displayInline = true;
    // Captures just the text, so copying works without the view.
    section.children.append(ui::MenuAction{.title = tr("Copy URL"), .image = QStringLiteral("document.on.document"),
                                           .handler = [text = channel.urlString] { ui::Pasteboard::copy(text); }});
    section.children.append(ui::MenuAction{.title = tr("Put Back"), .image = QStringLiteral("arrowshape.turn.up.backward"),
                                           .handler = [self, channel] {
                                               if (self)
                                                   self->putBack(channel);
                                           }});
    ui::Menu menu;
    menu.children = {section};
    return menu;
}

void RecentlyDeletedView::putBack(const M3U::Channel& channel)
{
    ChannelEdits::unfavorite(services().playlistManager, channel);
}

/*
 * Supplies the shared grid with the play history: a live query, sections grouped by date and a
 * tile menu. Query results reach the grid through apply(); the menu's handlers call back into this
 * view to open the information sheet or to remove the channel through ChannelEdits.
 */
#include "app/browser/RecentsView.h"

#include "app/browser/ChannelEdits.h"
#include "app/browser/M3UChannelInfoView.h"
#include "app/browser/RecentGridItem.h"
#include "app/storage/database/M3URequests.h"
#include "app/storage/database/Query.h"

#include "platform/ui/core/HostingController.h"
#include "platform/ui/services/Pasteboard.h"

#include <QPointer>

// Zero sets no line cap of its own for the title, and true asks for the play time, whose row takes
// space from the title.
RecentsView::RecentsView(BrowserServices services, QWidget* parent)
    : RecentGrid(std::move(services),
                 {tr("Playback History"), QStringLiteral("clock.arrow.circlepath"), QStringLiteral("No Recents"), 0, true}, parent)
{
}

std::unique_ptr<QueryCore> RecentsView::observe(const std::shared_ptr<platform::sql::DatabasePool>& database)
{
    auto query = std::make_unique<Query<M3URecentRequest>>(M3URecentRequest{maxLength}, database);
    // The connection must exist before update() starts the query, or an early result would be
    // lost. Capturing the raw pointer is enough because the query is itself the sender.
    connect(query.get(), &QueryCore::valueChanged, this, [this, observed = query.get()] {
        if (observed->wrappedValue())
            apply(*observed->wrappedValue());
    });
    query->update();
    return query;
}

QList<OrderedRecents> RecentsView::sectionsFor(const QList<M3U::Recent>& recents, const QTimeZone& zone) const
{
    // The zone decides where a day ends, so the same play time can fall under different headings
    // in two zones.
    return OrderedRecents::grouped(recents, zone);
}

std::optional<ui::Menu> RecentsView::menu(ui::IndexPath path)
{
    const M3U::Recent* found = recentAt(path);
    if (!found)
        return std::nullopt;
    // The whole record is copied, not just the channel, because the information sheet also needs
    // the playlist. The handlers may run after a new result has replaced the list.
    const M3U::Recent recent = *found;
    QPointer<RecentsView> self(this);
    ui::Menu first;
    first.displayInline = true;
    first.children.append(ui::MenuAction{.title = tr("Get Info"), .image = QStringLiteral("info.circle"), .handler = [self, recent] {
        if (self)
            self->showInfo(recent);
    }});
    first.children.append(ui::MenuAction{.title = tr("Copy URL"), .image = QStringLiteral("document.on.document"),
                                         .handler = [text = recent.channel.urlString] { ui::Pasteboard::copy(text); }});
    ui::Menu second;
    second.displayInline = true;
    // Sits in a second inline group, apart from the actions that change nothing. It needs only the
    // channel, so only that is captured.
    second.children.append(ui::MenuAction{.title = tr("Remove"), .image = QStringLiteral("minus.circle"), .destructive = true,
                                          .handler = [self, channel = recent.channel] {
                                              if (self)
                                                  self->removeFromRecents(channel);
                                          }});
    ui::Menu menu;
    menu.children = {first, second};
    return menu;
}

void RecentsView::removeFromRecents(const M3U::Channel& channel)
{
    ChannelEdits::removeFromRecents(services().playlistManager, channel);
}

void RecentsView::showInfo(const M3U::Recent& recent)
{
    auto* sheet = ui::HostingController::transparent(new M3UChannelInfoView(
        recent.channel, M3U::LinkSecrets::of(recent.playlist), RecentGridItem::thumbnailURL(recent), std::nullopt, services().guideDatabase, services().imageLoader));
    // The detents are set before the sheet is presented, so it opens with both heights available.
    sheet->setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    present(sheet, true);
}

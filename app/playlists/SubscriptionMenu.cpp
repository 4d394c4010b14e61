/*
 * Builds menus as plain values, each an outer menu around one inline section whose title serves as
 * the heading. The information menu is fixed, while the context menu depends on the record's
 * playlist address.
 */
#include "app/playlists/SubscriptionMenu.h"

#include "app/model/MaskedLinkText.h"

#include "platform/ui/services/Pasteboard.h"

#include <QObject>

ui::Menu SubscriptionMenu::infoMenu()
{
    ui::MenuAction note;
    note.title = QObject::tr("Can only be viewed on device that created this playlist");
    note.disabled = true;
    ui::Menu section;
    section.title = QObject::tr("Access Limited");
    section.displayInline = true;
    section.children = {note};
    ui::Menu menu;
    menu.children = {section};
    return menu;
}

std::optional<ui::Menu> SubscriptionMenu::contextMenu(const Subscription& subscription, std::function<void()> remove)
{
    const auto url = subscription.playlistURL();
    if (!url)
        return std::nullopt;
    ui::MenuAction copy;
    copy.title = QObject::tr("Copy URL");
    copy.image = QStringLiteral("doc.on.doc");
    // The handler runs after this function has returned, so it captures its own copy of the
    // address. It copies the full address, not the masked text of the heading.
    copy.handler = [url = *url] { ui::Pasteboard::copy(url); };
    ui::MenuAction removal;
    removal.title = QObject::tr("Remove");
    removal.image = QStringLiteral("minus.circle");
    removal.destructive = true;
    removal.handler = std::move(remove);
    ui::Menu section;
    section.title = headerText(*url);
    section.displayInline = true;
    section.children = {copy, removal};
    ui::Menu menu;
    menu.children = {section};
    return menu;
}

QString SubscriptionMenu::headerText(const QUrl& url)
{
    return M3U::maskedLinkText(url);
}

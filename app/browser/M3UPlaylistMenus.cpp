#include "app/browser/M3UPlaylistMenus.h"

#include "app/model/MaskedLinkText.h"

#include "platform/ui/services/Haptic.h"
#include "platform/ui/theme/Theme.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("M3UPlaylistMenus", text); }

ui::MenuAction action(const QString& title, const QString& image, std::function<void()> handler, bool destructive = false)
{
    ui::MenuAction made;
    made.title = title;
    made.image = image;
    made.handler = std::move(handler);
    made.destructive = destructive;
    return made;
}

ui::Menu inlineGroup(QList<ui::MenuElement> children)
{
    ui::Menu menu;
    menu.displayInline = true;
    menu.children = std::move(children);
    return menu;
}
} // namespace

ui::Menu M3UPlaylistMenus::channelMenu(const M3U::Channel& channel, M3U::PlaylistType type,
                                       std::function<bool()> hasTelevision, ChannelHandlers handlers)
{
    ui::Menu menu;
    menu.children.append(ui::MenuElement::deferred([hasTelevision, getInfo = handlers.getInfo,
                                                    playOnTV = handlers.playOnTV](ui::MenuElement::Completion done) {
        ui::Haptic::impact(ui::Haptic::Style::Light);
        QList<ui::MenuElement> entries{action(tr("Get Info"), QStringLiteral("info.circle"), getInfo)};
        if (hasTelevision && hasTelevision()) {
            ui::MenuAction tv = action(tr("Play on TV"), QStringLiteral("airplay.video"), playOnTV);
            tv.imageColor = ui::Theme::shared().palette().systemGray;
            entries.append(tv);
        }
        done(entries);
    }));
    const bool favorite = channel.pIndex >= 1;
    menu.children.append(inlineGroup({
        favorite ? action(tr("Undo Favorite"), QStringLiteral("star.slash"), handlers.toggleFavorite)
                 : action(tr("Favorite"), QStringLiteral("star"), handlers.toggleFavorite),
        action(tr("Copy URL"), QStringLiteral("doc.on.doc"), handlers.copyURL),
    }));
    if (type == M3U::PlaylistType::m3u)
        menu.children.append(
            inlineGroup({action(tr("Regenerate Thumbnail"), QStringLiteral("photo"), handlers.regenerateThumbnail)}));
    menu.children.append(inlineGroup({action(tr("Delete"), QStringLiteral("minus.circle"), handlers.remove, true)}));
    return menu;
}

QList<ui::MenuElement> M3UPlaylistMenus::sourceEntries(const SourceState& state, SourceHandlers handlers)
{
    QList<ui::MenuElement> entries{action(tr("Show All"), QStringLiteral("eye.fill"), handlers.showAll)};
    if (state.stored)
        entries.append(action(tr("Get Info"), QStringLiteral("info.circle"), handlers.getInfo));
    entries.append(action(tr("Copy URL"), QStringLiteral("doc.on.doc"), handlers.copyURL));
    entries.append(action(tr("Update"), QStringLiteral("square.and.arrow.down"), handlers.update));
    if (state.stored && state.hasGuide && state.developerMode)
        entries.append(action(tr("Reset"), QStringLiteral("minus.circle"), handlers.reset, true));
    return entries;
}

QString M3UPlaylistMenus::sourceTitle(const QUrl& url)
{
    return M3U::maskedLinkText(url, M3U::LinkTextForm::decoded);
}

#pragma once

#include "app/model/M3UChannel.h"
#include "app/model/M3UPlaylistType.h"

#include "platform/ui/menu/Menu.h"

#include <QUrl>

#include <functional>

// The context menus of the channel collection, built from values and handlers so that what they
// offer depends on nothing else.
struct M3UPlaylistMenus {
    struct ChannelHandlers {
        std::function<void()> getInfo;
        std::function<void()> playOnTV;
        std::function<void()> toggleFavorite;
        std::function<void()> copyURL;
        std::function<void()> regenerateThumbnail;
        std::function<void()> remove;
    };
    // "Get Info" and, while a television has been found (asked each time the menu opens), "Play on
    // TV"; "Favorite" or "Undo Favorite" and "Copy URL"; "Regenerate Thumbnail" for an "m3u"
    // playlist; "Delete" last, destructive.
    static ui::Menu channelMenu(const M3U::Channel& channel, M3U::PlaylistType type, std::function<bool()> hasTelevision,
                                ChannelHandlers handlers);

    struct SourceState {
        bool stored = false;   // the guide database has a source with this URL
        bool hasGuide = false; // and a guide of it
        bool developerMode = false;
    };
    struct SourceHandlers {
        std::function<void()> showAll;
        std::function<void()> getInfo;
        std::function<void()> copyURL;
        std::function<void()> update;
        std::function<void()> reset;
    };
    // The entries of a guide source's menu: "Show All", "Get Info" (stored), "Copy URL", "Update",
    // "Reset" (stored with a guide, developer mode; destructive).
    static QList<ui::MenuElement> sourceEntries(const SourceState& state, SourceHandlers handlers);
    // The menu's title: the URL without percent-encoding and with its credentials hidden, as every
    // shown address is.
    static QString sourceTitle(const QUrl& url);
};

#pragma once

#include "app/storage/subscriptions/Subscription.h"

#include "platform/ui/menu/Menu.h"

#include <functional>
#include <optional>

// The menus of a subscription tile: the information menu of its button, the same for every
// record, and its context menu, headed by the record's address with its credentials hidden.
struct SubscriptionMenu {
    static ui::Menu infoMenu();
    // "Copy URL" copies the whole address; "Remove" hands the record to `remove`. Nothing for a
    // record without a playlist address.
    static std::optional<ui::Menu> contextMenu(const Subscription& subscription, std::function<void()> remove);
    static QString headerText(const QUrl& url);
};

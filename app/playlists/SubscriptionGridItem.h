#pragma once

#include "app/playlists/SourceTileCell.h"
#include "app/storage/subscriptions/Subscription.h"

#include <QDateTime>

// The tile of a subscription record this device does not open: its title, where it comes from,
// when it was added and whether it is shared, always on the same dark card; a spinner instead of
// the cloud while the manager restores it. Its button tells that only the creating device opens it.
class SubscriptionGridItem : public SourceTileCell {
    Q_OBJECT
public:
    struct Value {
        Subscription subscription;
        QDateTime currentDate;
        bool isRestoring = false;
        bool dark = false;
    };

    explicit SubscriptionGridItem(QWidget* parent = nullptr);
    void configure(const Value& value);
    const Subscription& subscription() const { return subscription_; }

    static QString titleText(const Subscription& subscription);
    // The file or playlist name of an M3U record, the host of an account's server or portal; "--"
    // when there is none.
    static QString originText(const Subscription& subscription);
    static QString dateText(const Subscription& subscription, const QDateTime& now);

private:
    Subscription subscription_;
};

/*
 * Turns a subscription record into what a source tile shows. configure() keeps the record, runs it
 * through the three static text helpers and hands the results to the base cell as one Face.
 */
#include "app/playlists/SubscriptionGridItem.h"

#include "app/playlists/SubscriptionMenu.h"

#include "platform/text/RelativeTime.h"

namespace {
const QString missing = QStringLiteral("--");

QString orMissing(const QString& text)
{
    return text.isEmpty() ? missing : text;
}
} // namespace

SubscriptionGridItem::SubscriptionGridItem(QWidget* parent) : SourceTileCell(tr("Get Info"), QStringLiteral("questionmark"), parent)
{
    setMenuProvider([] { return std::optional<ui::Menu>(SubscriptionMenu::infoMenu()); });
}

QString SubscriptionGridItem::titleText(const Subscription& subscription)
{
    // Only an absent title becomes "--"; a title that is present but empty stays empty, unlike the
    // origin text.
    return subscription.title.value_or(missing);
}

QString SubscriptionGridItem::originText(const Subscription& subscription)
{
    switch (subscription.kind) {
    case Subscription::Kind::m3u:
        // A path ending in "/lists/tv.m3u" gives "tv.m3u"; one ending in "/" has an empty file
        // name and gives "--".
        return subscription.url ? orMissing(subscription.url->fileName()) : missing;
    case Subscription::Kind::xtc:
        return subscription.serverURL ? orMissing(subscription.serverURL->host(QUrl::PrettyDecoded)) : missing;
    case Subscription::Kind::stb:
        return subscription.addressURL ? orMissing(subscription.addressURL->host(QUrl::PrettyDecoded)) : missing;
    }
    return missing;
}

QString SubscriptionGridItem::dateText(const Subscription& subscription, const QDateTime& now)
{
    return subscription.dateAdded ? platform::text::relativeText(*subscription.dateAdded, now) : missing;
}

void SubscriptionGridItem::configure(const Value& value)
{
    subscription_ = value.subscription;
    QColor background = QColor::fromRgb(0x343536);
    // fromRgb() ignores alpha and yields an opaque colour, so the half transparency is set
    // separately.
    background.setAlphaF(0.5);
    // Values go in by position: dark fills border and isRestoring fills busy, so swapping those
    // two bools in Face would still compile.
    setFace(Face{
        titleText(value.subscription),
        originText(value.subscription),
        dateText(value.subscription, value.currentDate),
        value.subscription.shared ? QStringLiteral("icloud.fill") : QStringLiteral("icloud.slash.fill"),
        background,
        value.dark,
        value.isRestoring,
    });
}

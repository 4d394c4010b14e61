#pragma once

#include "app/model/M3UChannel.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace M3U {

// One alternative stream of a channel: a URL with an optional description. A channel's
// urlString holds them joined by "#", each either a bare URL or "description@URL". Links are
// read whenever needed and never stored.
struct Channel::Link {
    QString des;
    QUrl url;

    // One item: a bare URL, or a description and a URL joined by one "@"; either may end in a
    // "$" and a label, which describes a link without a description. Nothing when it does not
    // read.
    static std::optional<Link> fromString(const QString& item);
    // Every link of a channel's urlString, in order; items that do not read are dropped.
    static QList<Link> links(const QString& urlString);

private:
    static std::optional<Link> fromAddress(const QString& text);
};

} // namespace M3U

#pragma once

#include <QString>
#include <QUrl>

// How a guide source's address is written on the guide screens.
namespace TVGURLText {

// The absolute address with its percent-escapes decoded; unchanged when they do not decode to text.
QString decoded(const QUrl& url);
// A card's title: the host, decoded; without a host, the decoded address.
QString cardTitle(const QUrl& url);

} // namespace TVGURLText

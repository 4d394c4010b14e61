#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace M3U {

// How a link's text is shown: as its absolute form, or with percent-encoding removed (the
// encoded form is kept when removing it gives no valid UTF-8).
enum class LinkTextForm { encoded, decoded };

// The text of a link for showing on screen, with its credentials hidden: the user info, the
// values of the "username", "password" and "mac" query items and of every item whose name holds
// "token", and the two path segments after "live", "movie", "series" or "timeshift" that carry an
// Xtream account's user name and password. Any `secrets` (an account's known credentials) are
// hidden wherever they stand as a whole path segment. What a copy button copies stays the
// whole link: this text is for eyes only.
QString maskedLinkText(const QUrl& link, LinkTextForm form = LinkTextForm::encoded, const QStringList& secrets = {});

} // namespace M3U

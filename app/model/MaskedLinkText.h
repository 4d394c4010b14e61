#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace M3U {

struct Playlist;

// How a link's text is shown: as its absolute form, or with percent-encoding removed (the
// encoded form is kept when removing it gives no valid UTF-8).
enum class LinkTextForm { encoded, decoded };

// What the links of one playlist hide beyond what every link hides.
struct LinkSecrets {
    // Hidden wherever one stands as a whole path segment: an account's user name and password.
    QStringList values;
    // The playlist was made from an Xtream account, whose live links name it without a kind
    // before it ("server/USER/PASS/ID"): the two segments before the last one are hidden.
    bool xtreamAccount = false;

    // The credentials the playlist's address carries, and whether it is an Xtream account's.
    static LinkSecrets of(const Playlist& playlist);
};

// The text of a link for showing on screen, with its credentials hidden: the user info, the
// values of the "username", "password" and "mac" query items and of every item whose name holds
// "token", the two path segments after "live", "movie", "series" or "timeshift" that carry an
// Xtream account's user name and password, and what its playlist's `secrets` name. What a copy
// button copies stays the whole link: this text is for eyes only.
QString maskedLinkText(const QUrl& link, LinkTextForm form = LinkTextForm::encoded, const LinkSecrets& secrets = {});

} // namespace M3U

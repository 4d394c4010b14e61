#pragma once

#include "Orvane/engine/MPVValue.h"

#include <QString>

#include <optional>

namespace orvane {

// The engine's filtered metadata tags.
struct MPVFilteredMetadata {
    std::optional<QString> artist, album, title, date, genre, comment, track, albumArtist;

    // Keys "Artist", "Album", "Title", "Date", "Genre", "Comment", "Track", "Album_Artist";
    // a value that is not text throws MPVError.
    static MPVFilteredMetadata decode(const MPVValue::Map& map);
    QString debugDescription() const;
};

} // namespace orvane

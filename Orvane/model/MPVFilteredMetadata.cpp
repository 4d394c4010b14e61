/*
 * Turns the engine's tag map into optional text members and prints those that are set. One table
 * ties each tag key to a label and a member, and both decoding and printing loop over it, so a new
 * tag needs one new row besides its member.
 */
#include "Orvane/model/MPVFilteredMetadata.h"

#include "Orvane/engine/MPVError.h"

#include <QStringList>

namespace orvane {

namespace {
struct Field {
    const char* key;
    const char* label;
    // A pointer to member, so the same loop can read or write a different member for each row.
    std::optional<QString> MPVFilteredMetadata::*member;
};
const Field fields[] = {
    {"Artist", "artist: ", &MPVFilteredMetadata::artist},
    {"Album", "album: ", &MPVFilteredMetadata::album},
    {"Title", "title: ", &MPVFilteredMetadata::title},
    {"Date", "date: ", &MPVFilteredMetadata::date},
    {"Genre", "genre: ", &MPVFilteredMetadata::genre},
    {"Comment", "comment: ", &MPVFilteredMetadata::comment},
    {"Track", "track: ", &MPVFilteredMetadata::track},
    {"Album_Artist", "albumArtist: ", &MPVFilteredMetadata::albumArtist},
};
} // namespace

MPVFilteredMetadata MPVFilteredMetadata::decode(const MPVValue::Map& map)
{
    MPVFilteredMetadata metadata;
    for (const Field& field : fields) {
        const auto it = map.find(QString::fromLatin1(field.key));
        // A tag that is missing or absent leaves its member unset and is no error.
        if (it == map.end() || it->second.isAbsent())
            continue;
        // One tag that is not text ends the whole decode; the tags already read are dropped with
        // the local result.
        if (!it->second.text())
            throw MPVError::error(QStringLiteral("Metadata %1 is not text").arg(QLatin1String(field.key)));
        metadata.*field.member = *it->second.text();
    }
    return metadata;
}

QString MPVFilteredMetadata::debugDescription() const
{
    QStringList parts;
    // Unset members leave no gap: with only title "A" and date "1999" the result is "title: A,
    // date: 1999".
    for (const Field& field : fields)
        if (const auto& value = this->*field.member)
            parts << QString::fromLatin1(field.label) + *value;
    return parts.join(QStringLiteral(", "));
}

} // namespace orvane

#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

namespace platform::json {

// How the member names of objects decoded as records are matched to field names. Members of
// objects read as free maps (Object::entries, decodeMap) always keep their names as sent.
enum class KeyDecoding {
    UseKeys,              // matched exactly as written
    ConvertFromSnakeCase, // converted by convertFromSnakeCase before matching
};

// The snake-case rule: leading and trailing underscores stay; the rest is split at underscores
// (empty pieces dropped); the first piece is lower-cased and every later piece gets an upper-case
// first letter and a lower-case rest, where a letter right after a digit also counts as a first
// letter ("rating_5based" -> "rating5Based"); the pieces are joined. A key with no underscore
// between other characters is returned unchanged ("releasedate", "streamId").
QString convertFromSnakeCase(QStringView key);

// The wire key a field is read from under the snake-case rule: an underscore before each upper-
// case ASCII letter, which is lowered ("selectedItem" -> "selected_item"). Converting it back
// gives the field.
QString convertToSnakeCase(QStringView field);

// Whether the converted form of `utf8Key` equals `field`, without allocating for ASCII keys.
bool snakeCaseKeyMatches(std::string_view utf8Key, QStringView field);

} // namespace platform::json

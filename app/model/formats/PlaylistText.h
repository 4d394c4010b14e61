#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace model {

// The text of a playlist body as UTF-8: the bytes themselves when they are UTF-8, else the bytes
// converted from the encoding that detection names for them. A UTF-8 byte-order mark at the
// start is dropped. Throws M3UError::decodeData() when no encoding reads the bytes.
QByteArray playlistText(QByteArrayView data);

} // namespace model

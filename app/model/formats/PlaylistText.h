#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace model {

// The text of a playlist body as UTF-8: the bytes themselves when they are UTF-8; a body that is
// UTF-8 but for a few ill-formed bytes (at most 1 % of its non-ASCII sequences), with each of
// those replaced by U+FFFD; else the bytes converted from the encoding that detection names.
// UTF-8 input is shared, not copied; a byte-order mark stays for the reader to skip. Throws M3UError::decodeData() when no encoding
// reads the bytes.
QByteArray playlistText(const QByteArray& data);

} // namespace model

#pragma once

#include "app/model/formats/DecodeOptions.h"

#include <QByteArray>
#include <QByteArrayView>

namespace model {

// The text of a playlist body as UTF-8: the bytes themselves when they are UTF-8; a body that is
// UTF-8 but for stray bytes (fewer ill-formed sequences than well-formed multi-byte ones), with
// each of those replaced by U+FFFD; else the bytes converted from the encoding that detection
// names; and when detection names none or its conversion fails, the bytes read as UTF-8 with
// replacement characters, said in a note. No body is refused. UTF-8 input is shared, not copied;
// a byte-order mark stays for the reader to skip.
QByteArray playlistText(const QByteArray& data, const DiagnosticSink& note);

} // namespace model

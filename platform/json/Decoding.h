#pragma once

#include "platform/json/Value.h"

#include <QByteArray>

namespace platform::json {

// Parses `bytes` and decodes the whole document as T. Throws DecodingError.
template <typename T>
T decode(QByteArray bytes, KeyDecoding keys = KeyDecoding::UseKeys)
{
    const Document document = Document::parse(std::move(bytes));
    return document.root(keys).template decode<T>();
}

} // namespace platform::json

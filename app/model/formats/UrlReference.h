#pragma once

#include <QString>

#include <string_view>

namespace model {

// Whether a playlist's URL text reads as a URL reference, as model::urlFromText() decides, but
// without building a QUrl for the common "scheme://host[:port]/printable-ASCII" form.
bool isUrlReference(std::string_view text);

} // namespace model

#pragma once

#include <QString>

namespace platform::net {

// The text with every absolute URL in it ("scheme://…" up to a blank or a quote) replaced by its
// redactedUrl() form, for free text such as a playlist line that goes to a log.
QString redactedUrlsInText(const QString& text);

} // namespace platform::net

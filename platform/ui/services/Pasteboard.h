#pragma once

#include <QString>
#include <QUrl>

namespace ui {

// The system clipboard. A text goes as plain text; a URL as a URL (text/uri-list), not as text.
// Either replaces whatever the clipboard held.
struct Pasteboard {
    static void copy(const QString& text);
    static void copy(const QUrl& url);
};

} // namespace ui

#pragma once

#include <QString>

#include <optional>

// The attributes of an "#EXTM3U" header line; a line without a guide URL yields none.
struct EXTM3U {
    QString tvgURL;                       // "url-tvg", else "x-tvg-url", as written
    std::optional<QString> catchup;       // "catchup"
    std::optional<QString> catchupSource; // "catchup-source"

    bool operator==(const EXTM3U& other) const = default;
};

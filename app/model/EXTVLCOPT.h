#pragma once

#include <QString>

#include <optional>

// One "#EXTVLCOPT:" option line that the reader keeps: exactly one field is present.
struct EXTVLCOPT {
    std::optional<QString> referrer;  // after "http-referrer="
    std::optional<QString> userAgent; // after "http-user-agent="

    bool operator==(const EXTVLCOPT& other) const = default;
};

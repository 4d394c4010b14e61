#pragma once

#include <QDateTime>

#include <optional>

namespace EPG {

// One parsed guide: the owner of guide channels and programmes, fed by one or more sources.
struct Guide {
    std::optional<qint64> id;
    std::optional<QDateTime> dateUpdated; // when a parsed file was last written into it
    std::optional<qint64> updatedTVGId;   // the source whose file that was

    bool operator==(const Guide&) const = default;
};

// A closed span of dates, both ends included.
struct DateRange {
    QDateTime lower;
    QDateTime upper;
    bool operator==(const DateRange&) const = default;
};

} // namespace EPG

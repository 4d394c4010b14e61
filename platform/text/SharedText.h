#pragma once

#include <QString>

namespace platform::text {

// The short texts many screens share, translated once per process (a change of language while
// the program runs does not change them).
struct SharedText {
    static const QString& ok();
    static const QString& cancel();
    static const QString& on();
    static const QString& off();
    static const QString& yes();
    static const QString& no();
    static const QString& none();
    static const QString& actionCannotBeUndone();
    static const QString& unknownError();
};

} // namespace platform::text

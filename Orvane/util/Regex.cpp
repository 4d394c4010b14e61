#include "Orvane/util/Regex.h"

#include <QtGlobal>

namespace orvane {

Regex::Regex() : regex_(pattern)
{
    if (!regex_.isValid())
        qFatal("Cannot create regex %s", qUtf8Printable(pattern));
}

const Regex& Regex::shared()
{
    static const Regex instance; // built once, also when first used from several threads
    return instance;
}

bool Regex::matches(const QString& text) const { return regex_.match(text).hasMatch(); }

} // namespace orvane

/*
 * Writes messages to a Qt logging category whose name is put together at run time, each at its own
 * level.
 */
#include "Orvane/engine/Logger.h"

namespace orvane {

Logger::Logger(const QString& category)
    : name_(QByteArray(subsystem) + '.' + category.toUtf8())
    , category_(std::make_unique<QLoggingCategory>(name_.constData(), QtInfoMsg))
{
}

void Logger::debug(const QString& message) const
{
    if (category_->isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, name_.constData()).debug("%s", qUtf8Printable(message));
}

void Logger::error(const QString& message) const
{
    if (category_->isWarningEnabled())
        QMessageLogger(nullptr, 0, nullptr, name_.constData()).warning("%s", qUtf8Printable(message));
}

void Logger::fault(const QString& message) const
{
    if (category_->isCriticalEnabled())
        QMessageLogger(nullptr, 0, nullptr, name_.constData()).critical("%s", qUtf8Printable(message));
}

} // namespace orvane

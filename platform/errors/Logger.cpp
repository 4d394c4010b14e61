#include "platform/errors/Logger.h"

namespace platform {

Logger::Logger() : Logger(QString()) {}

Logger::Logger(const QString& category)
{
    auto state = std::make_shared<State>();
    state->name = QByteArray(subsystem);
    if (!category.isEmpty())
        state->name += '.' + category.toUtf8();
    state->category = std::make_unique<QLoggingCategory>(state->name.constData(), QtInfoMsg);
    state_ = std::move(state);
}

void Logger::debug(const QString& message) const
{
    if (category().isDebugEnabled())
        QMessageLogger(nullptr, 0, nullptr, state_->name.constData()).debug("%s", qUtf8Printable(message));
}

void Logger::info(const QString& message) const
{
    if (category().isInfoEnabled())
        QMessageLogger(nullptr, 0, nullptr, state_->name.constData()).info("%s", qUtf8Printable(message));
}

void Logger::error(const QString& message) const
{
    if (category().isWarningEnabled())
        QMessageLogger(nullptr, 0, nullptr, state_->name.constData()).warning("%s", qUtf8Printable(message));
}

void Logger::fault(const QString& message) const
{
    if (category().isCriticalEnabled())
        QMessageLogger(nullptr, 0, nullptr, state_->name.constData()).critical("%s", qUtf8Printable(message));
}

} // namespace platform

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

void Logger::info(const QString& text) const
{
    if (isInfoEnabled())
        qCInfo(category(), "%s", qUtf8Printable(text));
}

} // namespace platform

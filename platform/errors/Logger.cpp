#include "platform/errors/Logger.h"

namespace platform {

namespace {
void write(const QLoggingCategory& category, QtMsgType type, const QString& message)
{
    if (!category.isEnabled(type))
        return;
    const QMessageLogger logger(nullptr, 0, nullptr, category.categoryName());
    const QByteArray text = message.toUtf8();
    switch (type) {
    case QtDebugMsg:
        logger.debug("%s", text.constData());
        break;
    case QtInfoMsg:
        logger.info("%s", text.constData());
        break;
    case QtWarningMsg:
        logger.warning("%s", text.constData());
        break;
    default:
        logger.critical("%s", text.constData());
        break;
    }
}
} // namespace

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
    write(category(), QtDebugMsg, message);
}

void Logger::info(const QString& message) const
{
    write(category(), QtInfoMsg, message);
}

void Logger::error(const QString& message) const
{
    write(category(), QtWarningMsg, message);
}

void Logger::fault(const QString& message) const
{
    write(category(), QtCriticalMsg, message);
}

} // namespace platform

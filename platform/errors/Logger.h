#pragma once

#include <QLoggingCategory>
#include <QString>

#include <memory>

namespace platform {

// A log destination: one Qt logging category named "corp.velquin.zuml.<category>", so every
// entry of the application can be filtered by area (QT_LOGGING_RULES).
class Logger {
public:
    static constexpr const char* subsystem = "corp.velquin.zuml";

    Logger(); // the subsystem's general category
    explicit Logger(const QString& category);

    const QLoggingCategory& category() const { return *state_->category; }
    bool isInfoEnabled() const { return category().isInfoEnabled(); }
    void info(const QString& text) const;

private:
    struct State {
        QByteArray name; // QLoggingCategory keeps the pointer, so the name lives as long as it
        std::unique_ptr<QLoggingCategory> category;
    };
    std::shared_ptr<const State> state_;
};

} // namespace platform

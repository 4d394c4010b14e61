#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <memory>

namespace platform {

// The application's one way to log: a Qt logging category named "corp.velquin.zuml.<category>"
// (the category may be made at run time, "mpv.hadl.<id>"), so every entry can be filtered by area
// with the logging rules. Info and above are on; debug lines are off unless the rules turn them
// on ("corp.velquin.zuml.*.debug=true"). Nothing logged may carry a URL's credentials: callers
// pass URLs through platform::net::redactedUrl first. Copies share one category.
class Logger {
public:
    static constexpr const char* subsystem = "corp.velquin.zuml";

    Logger(); // the subsystem's general category
    explicit Logger(const QString& category);

    const QLoggingCategory& category() const { return *state_->category; }

    void debug(const QString& message) const;
    void info(const QString& message) const;
    void error(const QString& message) const; // a warning line
    void fault(const QString& message) const; // a critical line

private:
    struct State {
        QByteArray name; // QLoggingCategory keeps the pointer, so the name lives as long as it
        std::unique_ptr<QLoggingCategory> category;
    };
    std::shared_ptr<const State> state_;
};

} // namespace platform

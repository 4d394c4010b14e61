#pragma once

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>

#include <memory>

namespace orvane {

// A log category of the player module, named at run time ("mpv.hadl.<id>" needs the handle's
// number). Debug lines are off unless the logging rules turn them on
// ("corp.velquin.zuml.*.debug=true"). Nothing logged here may carry a URL's credentials:
// callers pass URLs through platform::net::redactedUrl first.
class Logger {
public:
    explicit Logger(const QString& category);
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    void debug(const QString& message) const;
    void error(const QString& message) const;
    void fault(const QString& message) const;
    QByteArray categoryName() const { return name_; }

    static constexpr const char* subsystem = "corp.velquin.zuml";

private:
    QByteArray name_;
    std::unique_ptr<QLoggingCategory> category_;
};

} // namespace orvane

#pragma once

#include "platform/errors/Logger.h"

#include <QCoroTask>
#include <QCoreApplication>
#include <QMetaObject>
#include <QString>
#include <QUuid>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform {

// How one call site reports a failure: to the log, as a development diagnostic, or as an alert
// in front of whatever the user is looking at. Built per call and copied freely.
class ErrorPolicy {
public:
    enum class Kind { Log, Debug, Alert };

    static ErrorPolicy log(Logger logger) { return ErrorPolicy(Kind::Log, std::move(logger), {}); }
    static ErrorPolicy debug(std::optional<QString> label = std::nullopt) { return ErrorPolicy(Kind::Debug, {}, std::move(label)); }
    static ErrorPolicy alert() { return ErrorPolicy(Kind::Alert, {}, {}); }

    Kind kind() const { return kind_; }
    const Logger& logger() const { return logger_; }
    const std::optional<QString>& label() const { return label_; }

private:
    ErrorPolicy(Kind kind, Logger logger, std::optional<QString> label)
        : kind_(kind), logger_(std::move(logger)), label_(std::move(label)) {}
    Kind kind_;
    Logger logger_;
    std::optional<QString> label_;
};

// An alert described as data, for a screen that presents it itself. Identity is the id alone.
struct ErrorAlert {
    QUuid id = QUuid::createUuid();
    QString title;
    QString message;
    std::function<void()> dismissAction;

    ErrorAlert(QString title, QString message, std::function<void()> dismissAction = {})
        : title(std::move(title)), message(std::move(message)), dismissAction(std::move(dismissAction)) {}
    bool operator==(const ErrorAlert& other) const { return id == other.id; }
};

// Shows a plain-text alert with one "OK" button. Core code never sees a widget: the kit installs
// the real presenter at start-up; without one an alert request has no effect.
class AlertPresenter {
public:
    virtual ~AlertPresenter() = default;
    // Main thread only. Returns false when there is nothing on screen to present from.
    virtual bool presentAlert(const QString& title, const std::optional<QString>& message) = 0;

    static AlertPresenter* installed();
    static void install(AlertPresenter* presenter); // nullptr removes it
};

namespace Utility {
// Carries a policy out. Callable from any thread; an alert is always shown in a later turn of the
// main event loop, never within the calling one.
void handle(const QString& text, const std::optional<QString>& message, const ErrorPolicy& policy);
// Main thread only: the alert through the installed presenter, or nothing.
void presentAlert(const QString& title, const std::optional<QString>& message);
} // namespace Utility

struct ErrorHandle {
    using Policy = ErrorPolicy;
    using Alert = ErrorAlert;

    // The title of an alert whose caller gave none.
    static inline const QString defaultTitle = QStringLiteral("Error Message");

    // What an error says to the user.
    static QString describe(const std::exception_ptr& error);

    // Runs the operation; its value goes to the completion in a later turn of the main loop, its
    // failure to the policy. Nothing is rethrown.
    template <typename T>
    static QCoro::Task<> run(std::optional<QString> title, Policy policy, std::function<QCoro::Task<T>()> operation,
                             std::function<void(T)> completion = {})
    {
        std::exception_ptr error;
        try {
            QCoro::Task<T> task = operation();
            T value = co_await task;
            if (completion)
                deliver([completion = std::move(completion), value = std::move(value)]() mutable { completion(std::move(value)); });
        } catch (...) {
            error = std::current_exception();
        }
        if (error)
            Utility::handle(title.value_or(defaultTitle), describe(error), policy);
    }

    static QCoro::Task<> run(std::optional<QString> title, Policy policy, std::function<QCoro::Task<>()> operation,
                             std::function<void()> completion = {});

    // The same, but a failure goes to onError at once with an alert record instead of a policy.
    template <typename T>
    static QCoro::Task<> run(std::optional<QString> title, std::function<QCoro::Task<T>()> operation,
                             std::function<void(T)> completion, std::function<void(std::exception_ptr, Alert)> onError)
    {
        std::exception_ptr error;
        try {
            QCoro::Task<T> task = operation();
            T value = co_await task;
            if (completion)
                deliver([completion = std::move(completion), value = std::move(value)]() mutable { completion(std::move(value)); });
        } catch (...) {
            error = std::current_exception();
        }
        if (error && onError)
            onError(error, Alert(title.value_or(defaultTitle), describe(error)));
    }

    // Starts run() and returns at once: the caller can neither await nor cancel it. The task keeps
    // itself alive on the event loop until it ends.
    template <typename T>
    static void perform(std::optional<QString> title, Policy policy, std::function<QCoro::Task<T>()> operation,
                        std::function<void(T)> completion = {})
    {
        detach(run<T>(std::move(title), std::move(policy), std::move(operation), std::move(completion)));
    }
    static void perform(std::optional<QString> title, Policy policy, std::function<QCoro::Task<>()> operation,
                        std::function<void()> completion = {});

    // The synchronous twin: runs on the caller's thread; onError is called at once there.
    template <typename T>
    static void attempt(std::optional<QString> title, const std::function<T()>& operation, std::function<void(T)> completion,
                        const std::function<void(std::exception_ptr, Alert)>& onError)
    {
        std::exception_ptr error;
        try {
            T value = operation();
            if (completion)
                deliver([completion = std::move(completion), value = std::move(value)]() mutable { completion(std::move(value)); });
        } catch (...) {
            error = std::current_exception();
        }
        if (error && onError)
            onError(error, Alert(title.value_or(defaultTitle), describe(error)));
    }

private:
    static void deliver(std::function<void()> work);
    static void detach(QCoro::Task<> task);
};

} // namespace platform

/*
 * Runs asynchronous operations and turns whatever they throw into a report chosen by the policy.
 * run awaits the operation, then either queues the completion or describes the error and passes it
 * to Utility::handle; perform does the same without a caller waiting. Alerts and completions go
 * through the application object's event queue, so they run on its thread whichever thread the
 * operation ended on.
 */
#include "platform/errors/ErrorHandle.h"

#include "platform/concurrency/HandOver.h"

#include <QThread>

#include <atomic>

namespace platform {

namespace {
// Atomic, so installing and reading may happen on different threads. The pointer is not owned:
// replacing a presenter does not delete it.
std::atomic<AlertPresenter*> installedPresenter{nullptr};
} // namespace

AlertPresenter* AlertPresenter::installed() { return installedPresenter.load(); }
void AlertPresenter::install(AlertPresenter* presenter) { installedPresenter.store(presenter); }

void Utility::handle(const QString& text, const std::optional<QString>& message, const ErrorPolicy& policy)
{
    switch (policy.kind()) {
    case ErrorPolicy::Kind::Log:
        // The message stays out of the log: it may quote what a portal answered.
        policy.logger().info(text);
        break;
    case ErrorPolicy::Kind::Debug:
        // A development diagnostic that the system discards.
        break;
    case ErrorPolicy::Kind::Alert:
        // Queued even when already on the application's thread, so handle returns before the alert
        // shows; the lambda therefore holds copies of both texts. Without an application object
        // the alert is dropped.
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, concurrency::handedOver([text, message] { presentAlert(text, message); }), Qt::QueuedConnection);
        break;
    }
}

void Utility::presentAlert(const QString& title, const std::optional<QString>& message)
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    // With no presenter installed the alert is silently dropped.
    if (auto* presenter = AlertPresenter::installed())
        presenter->presentAlert(title, message);
}

QString ErrorHandle::describe(const std::exception_ptr& error)
{
    // An exception_ptr can only be inspected by rethrowing it. It must not be null, which run
    // ensures by testing it first.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unkown error");
    }
}

QCoro::Task<> ErrorHandle::run(std::optional<QString> title, Policy policy, std::function<QCoro::Task<>()> operation,
                               std::function<void()> completion)
{
    std::exception_ptr error;
    try {
        // Called inside the try, so an operation that throws before it returns a task is reported
        // too. The function object stays in this coroutine's frame, which keeps a lambda's
        // captures alive while its task is suspended.
        QCoro::Task<> task = operation();
        co_await task;
        // Reached only on success. The completion is posted, not called, so an exception it throws
        // is not caught here or reported as the operation's.
        if (completion)
            deliver(std::move(completion));
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Utility::handle(title.value_or(defaultTitle), describe(error), policy);
}

void ErrorHandle::perform(std::optional<QString> title, Policy policy, std::function<QCoro::Task<>()> operation,
                          std::function<void()> completion)
{
    detach(run(std::move(title), std::move(policy), std::move(operation), std::move(completion)));
}

void ErrorHandle::deliver(std::function<void()> work)
{
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, concurrency::handedOver(std::move(work)), Qt::QueuedConnection);
}

void ErrorHandle::detach(QCoro::Task<> task)
{
    // QCoro tasks start eagerly, and a task dropped while still suspended finishes on its own and
    // frees itself then: letting go of the handle is all "detached" takes.
    QCoro::Task<> dropped = std::move(task);
    Q_UNUSED(dropped);
}

} // namespace platform

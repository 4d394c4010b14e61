#include "Orvane/video/RenderThread.h"

#include "platform/concurrency/HandOver.h"

#include <QObject>
#include <QThread>

#include <future>

namespace orvane {

RenderThread::RenderThread(const QString& name, bool ownThread)
{
    worker_ = new QObject;
    if (!ownThread)
        return;
    thread_ = new QThread;
    thread_->setObjectName(name);
    worker_->moveToThread(thread_);
    thread_->start();
}

RenderThread::~RenderThread() { stop(); }

QThread* RenderThread::thread() const { return thread_ ? thread_ : (worker_ ? worker_->thread() : nullptr); }

void RenderThread::post(std::function<void()> call)
{
    // Queued to the worker: if it is gone before the call runs, Qt drops the call.
    if (worker_)
        QMetaObject::invokeMethod(worker_, platform::concurrency::handedOver(std::move(call)), Qt::QueuedConnection);
}

void RenderThread::runAndWait(const std::function<void()>& call)
{
    if (!worker_)
        return;
    if (!thread_ || QThread::currentThread() == thread_) {
        call();
        return;
    }
    // Waited for through a promise rather than Qt's blocking connection, which reads the caller's
    // stack after the call where ThreadSanitizer sees no order. A call dropped unrun (the worker
    // went) breaks the promise and ends the wait too.
    std::promise<void> ran;
    std::future<void> finished = ran.get_future();
    QMetaObject::invokeMethod(worker_, platform::concurrency::handedOver([&call, ran = std::move(ran)]() mutable {
        call();
        ran.set_value();
    }), Qt::QueuedConnection);
    finished.wait();
}

void RenderThread::stop()
{
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
    delete worker_; // with the calls still queued for it
    worker_ = nullptr;
    delete thread_;
    thread_ = nullptr;
}

} // namespace orvane

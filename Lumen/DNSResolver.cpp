/*
 * Runs one DNS-SD lookup on a detached thread and lists the addresses it finds. An error is
 * printed straight from the handler, while an address is queued to the application's thread, where
 * append() adds it between two signals, so append() never runs on the worker.
 */
#include "Lumen/DNSResolver.h"

#include "platform/concurrency/HandOver.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <cstdio>
#include <thread>

namespace {

void printLine(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stdout, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stdout, "The DNS-SD resolve failed.\n");
    }
    std::fflush(stdout);
}

} // namespace

DNSResolver::DNSResolver(const QString& name, std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent)
{
    QPointer<DNSResolver> self(this);
    auto handler = [self](Resolve::Result result) {
        if (auto* error = std::get_if<std::exception_ptr>(&result)) {
            printLine(*error);
            return;
        }
        // Posted to the application object because the resolver may be gone by now; self is looked
        // at only once the call runs there.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            platform::concurrency::handedOver([self, address = std::get<Address>(result)] {
                if (self)
                    self->append(address);
            }),
            Qt::QueuedConnection);
    };
    resolver_ = std::make_shared<Resolve>(name, QStringLiteral("_http._tcp"), QStringLiteral("local"), std::move(handler),
                                          timeout);
    // The worker keeps the resolve alive; a resolver destroyed before it starts makes it return
    // at once, and one destroyed meanwhile ends its wait.
    std::thread([resolve = resolver_] { resolve->run(); }).detach();
}

DNSResolver::~DNSResolver()
{
    // An address already queued still arrives after this, and the null self drops it.
    resolver_->quit();
}

// Repeated addresses are not merged: each call adds one entry.
void DNSResolver::append(const Address& address)
{
    emit remotesWillChange();
    remotes_.append(Remote{address, true});
    emit remotesChanged();
}

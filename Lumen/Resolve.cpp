/*
 * Resolves a service by driving an Avahi poll loop on the calling thread under one overall
 * deadline. run() creates the client and the resolver, then iterates the loop, from which Avahi
 * calls Session::resolved(). Outcomes go to finish(), which sets the quit flag to stop the loop
 * and passes only the first one to the handler. A quit() from another thread gets to the loop
 * through wake() and the poll pointer guarded by pollMutex_.
 */
#include "Lumen/Resolve.h"

#include "Lumen/ResolveError.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>

// What one run() holds: the daemon connection and the current resolver, freed when it returns.
struct Resolve::Session {
    Resolve* owner;
    AvahiClient* client = nullptr;
    AvahiServiceResolver* resolver = nullptr;
    std::chrono::steady_clock::time_point deadline;

    // Avahi keeps the session's address as its user data, so the session must stay in place until
    // the resolver is freed.
    bool startResolver()
    {
        resolver = avahi_service_resolver_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                              owner->name_.toUtf8().constData(), owner->type_.toUtf8().constData(),
                                              owner->domain_.toUtf8().constData(), AVAHI_PROTO_UNSPEC,
                                              AvahiLookupFlags(0), &Session::resolved, this);
        return resolver != nullptr;
    }

    void fail(int code)
    {
        owner->finish(std::make_exception_ptr(DNSSDError(code, QString::fromUtf8(avahi_strerror(code)))));
    }

    static void resolved(AvahiServiceResolver*, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event, const char*,
                         const char*, const char*, const char* hostName, const AvahiAddress*, uint16_t port,
                         AvahiStringList*, AvahiLookupResultFlags, void* userdata)
    {
        auto* session = static_cast<Session*>(userdata);
        if (event == AVAHI_RESOLVER_FOUND) {
            if (!hostName || !*hostName) {
                session->owner->finish(std::make_exception_ptr(ResolveError()));
                return;
            }
            // For example, host "nas.local." with port 8080 is handed on as "nas.local" and 8080.
            session->owner->finish(Address{hostWithoutTrailingDot(QString::fromUtf8(hostName)), port});
            return;
        }
        const int code = avahi_client_errno(session->client);
        // The daemon gives up on a silent instance after a few seconds; we keep asking until
        // our own time-out, so a companion that comes up meanwhile is still found.
        if (code == AVAHI_ERR_TIMEOUT && std::chrono::steady_clock::now() < session->deadline) {
            // startResolver() overwrites this pointer, with null when it fails, so run() does not
            // free the old resolver again. In that case the time-out code read above is what gets
            // reported.
            avahi_service_resolver_free(session->resolver);
            if (session->startResolver())
                return;
        }
        session->fail(code);
    }
};

Resolve::Resolve(QString name, QString type, QString domain, Handler resolveHandler, std::chrono::milliseconds timeout)
    : name_(std::move(name)), type_(std::move(type)), domain_(std::move(domain)),
      resolveHandler_(std::move(resolveHandler)), timeout_(timeout)
{
}

QString Resolve::hostWithoutTrailingDot(const QString& host)
{
    return host.endsWith(QLatin1Char('.')) ? host.chopped(1) : host;
}

void Resolve::run()
{
    AvahiSimplePoll* poll = avahi_simple_poll_new();
    if (!poll) {
        finish(std::make_exception_ptr(DNSSDError(AVAHI_ERR_NO_MEMORY, QStringLiteral("no poll object"))));
        return;
    }
    {
        std::lock_guard lock(pollMutex_);
        poll_ = poll;
    }
    Session session{this};
    session.deadline = std::chrono::steady_clock::now() + timeout_;
    // A quit() that came before poll_ was set found no poll to wake; this test and the loop's
    // catch it through the flag.
    if (!quitNow()) {
        int error = 0;
        session.client = avahi_client_new(avahi_simple_poll_get(poll), AvahiClientFlags(0), nullptr, nullptr, &error);
        if (!session.client)
            session.fail(error);
        else if (!session.startResolver())
            session.fail(avahi_client_errno(session.client));
    }
    // A quit() from outside leaves the loop without finish(), so the handler then hears nothing.
    while (!quitNow()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(session.deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            finish(std::make_exception_ptr(DNSSDError(DNSSDError::timeoutCode, QStringLiteral("timed out"))));
            break;
        }
        // The cast drops the fraction, so one millisecond is added: with 5.7 ms left, the count is
        // 5 and a wait of 6 ends past the deadline instead of just short of it.
        if (avahi_simple_poll_iterate(poll, int(left.count()) + 1) != 0 && !quitNow()) {
            session.fail(AVAHI_ERR_FAILURE);
            break;
        }
    }
    {
        // Cleared under the lock before the poll is freed, so wake() cannot reach a freed poll.
        std::lock_guard lock(pollMutex_);
        poll_ = nullptr;
    }
    // Freed in order of use: the resolver belongs to the client, and the client has its watches
    // and timers in the poll.
    if (session.resolver)
        avahi_service_resolver_free(session.resolver);
    if (session.client)
        avahi_client_free(session.client);
    avahi_simple_poll_free(poll);
}

void Resolve::finish(Result result)
{
    // Set even for a second outcome, so the loop ends whether or not the handler is called.
    quitNow_.store(true);
    if (reported_)
        return;
    reported_ = true;
    if (resolveHandler_)
        resolveHandler_(std::move(result));
}

void Resolve::wake()
{
    // The lock is held through the wake-up call, so run() cannot free the poll meanwhile. A null
    // poll_ means that run() has not begun or is already done.
    std::lock_guard lock(pollMutex_);
    if (poll_)
        avahi_simple_poll_wakeup(poll_);
}

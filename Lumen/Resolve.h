#pragma once

#include "Lumen/Address.h"
#include "Lumen/DNSSDBase.h"

#include <QString>

#include <chrono>
#include <exception>
#include <functional>
#include <mutex>
#include <variant>

struct AvahiSimplePoll;

// One resolve of one DNS-SD service instance to a host name and port, through the Avahi daemon.
// run() does the whole resolve on the calling thread and returns after its outcome: an Address,
// or the failure (ResolveError without a host, DNSSDError from the daemon or at the time-out).
// The handler is told once, on that thread.
class Resolve : public DNSSDBase {
public:
    using Result = std::variant<Address, std::exception_ptr>;
    using Handler = std::function<void(Result)>;
    static constexpr std::chrono::milliseconds defaultTimeout{30000};

    Resolve(QString name, QString type, QString domain, Handler resolveHandler,
            std::chrono::milliseconds timeout = defaultTimeout);

    const QString& name() const { return name_; }
    const QString& type() const { return type_; }
    const QString& domain() const { return domain_; }

    void run() override;

    // The host text without its last character when that is a dot: one dot at most goes.
    static QString hostWithoutTrailingDot(const QString& host);

protected:
    void wake() override;

private:
    struct Session;
    friend struct Session;
    void finish(Result result);

    QString name_;
    QString type_;
    QString domain_;
    Handler resolveHandler_;
    std::chrono::milliseconds timeout_;
    std::mutex pollMutex_;
    AvahiSimplePoll* poll_ = nullptr; // while run() is resolving
    bool reported_ = false;           // worker thread only
};

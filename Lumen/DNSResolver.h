#pragma once

#include "Lumen/Address.h"
#include "Lumen/Resolve.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

// Finds one named HTTP service ("_http._tcp" in "local") on the local network, once, at
// creation. The resolve runs on a worker thread of its own; each address found is appended to
// `remotes` on the GUI thread, and a failure is written to standard output.
class DNSResolver : public QObject {
    Q_OBJECT
public:
    struct Remote {
        Address address;
        bool isChecked = true;
        QString id() const { return address.baseURLString(); }
        bool operator==(const Remote&) const = default;
    };

    explicit DNSResolver(const QString& name, std::chrono::milliseconds timeout = Resolve::defaultTimeout,
                         QObject* parent = nullptr);
    // Ends a resolve still running; its worker returns soon after.
    ~DNSResolver() override;

    const QList<Remote>& remotes() const { return remotes_; }
    const std::shared_ptr<Resolve>& resolver() const { return resolver_; }

signals:
    void remotesWillChange();
    void remotesChanged();

private:
    void append(const Address& address);

    std::shared_ptr<Resolve> resolver_;
    QList<Remote> remotes_;
};

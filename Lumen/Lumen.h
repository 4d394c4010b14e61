#pragma once

#include "Lumen/ServiceEndpoint.h"

#include <QList>
#include <QObject>

#include <memory>

class AvahiConnection;
namespace httplib {
class Server;
}

// Browses the local network for file shares ("_smb._tcp") and workstations
// ("_workstation._tcp") from creation on. Each service seen is appended to `endpoints` once,
// on the GUI thread; nothing is ever removed.
class Lumen : public QObject {
    Q_OBJECT
public:
    static const QStringList& serviceTypes();

    // A plain HTTP server, not started, that answers every GET with a one-line page.
    static std::unique_ptr<httplib::Server> makeBareServer();

    explicit Lumen(QObject* parent = nullptr);
    ~Lumen() override;

    const QList<ServiceEndpoint>& endpoints() const { return endpoints_; }

signals:
    void endpointsWillChange();
    void endpointsChanged();

private:
    void add(const ServiceEndpoint& endpoint);

    QList<ServiceEndpoint> endpoints_;
    std::unique_ptr<AvahiConnection> connection_;
};

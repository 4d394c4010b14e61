/*
 * Browses for two service types through an Avahi connection and gathers the finds in a list kept
 * on the GUI thread. The connection gets two functions, one that creates the browsers on a client
 * and one that frees them, and both share a single context. A find travels from browsed() through
 * the context's deliver function, which queues add() on the application object's thread.
 */
#include "Lumen/Lumen.h"

#include "Lumen/AvahiConnection.h"
#include "platform/concurrency/HandOver.h"

#include <avahi-client/lookup.h>
#include <httplib.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace {

struct BrowseContext {
    std::function<void(const ServiceEndpoint&)> deliver; // from the connection's thread
    std::vector<AvahiServiceBrowser*> browsers;
};

void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol, AvahiBrowserEvent event, const char* name,
             const char* type, const char* domain, AvahiLookupResultFlags, void* userdata)
{
    // Only new services go on; removals and the other browser events are dropped here, so the list
    // can only grow.
    if (event != AVAHI_BROWSER_NEW)
        return;
    const ServiceEndpoint endpoint{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(domain),
                                   int(interface)};
    static_cast<BrowseContext*>(userdata)->deliver(endpoint);
}

} // namespace

const QStringList& Lumen::serviceTypes()
{
    static const QStringList types{QStringLiteral("_smb._tcp"), QStringLiteral("_workstation._tcp")};
    return types;
}

std::unique_ptr<httplib::Server> Lumen::makeBareServer()
{
    auto server = std::make_unique<httplib::Server>();
    server->Get(".*", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body><p>Mirelo</p></body></html>", "text/html; charset=utf-8");
    });
    return server;
}

Lumen::Lumen(QObject* parent) : QObject(parent)
{
    auto context = std::make_shared<BrowseContext>();
    // The QPointer is tested inside the queued call, not when the event arrives, so a find still
    // in the queue when the object goes is dropped.
    context->deliver = [self = QPointer<Lumen>(this)](const ServiceEndpoint& endpoint) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            platform::concurrency::handedOver([self, endpoint] {
                if (self)
                    self->add(endpoint);
            }),
            Qt::QueuedConnection);
    };
    connection_ = std::make_unique<AvahiConnection>(
        [context](AvahiClient* client) {
            // The null domain asks for the daemon's default one. A type whose browser cannot be
            // created is skipped and the other is still browsed.
            for (const QString& type : serviceTypes())
                if (auto* browser = avahi_service_browser_new(client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC,
                                                              type.toUtf8().constData(), nullptr, AvahiLookupFlags(0),
                                                              browsed, context.get()))
                    context->browsers.push_back(browser);
        },
        [context] {
            // The daemon went away: its browsers are dead; new ones come when it is back.
            for (auto* browser : context->browsers)
                avahi_service_browser_free(browser);
            // Emptied so that the next loss of the daemon does not free the same browsers twice.
            context->browsers.clear();
        });
}

Lumen::~Lumen() = default;

void Lumen::add(const ServiceEndpoint& endpoint)
{
    // The interface index takes part in the comparison, so a service seen on two interfaces gives
    // two entries. The protocol was not kept, so IPv4 and IPv6 finds on one interface give one.
    if (endpoints_.contains(endpoint))
        return;
    emit endpointsWillChange();
    endpoints_.append(endpoint);
    emit endpointsChanged();
}

/*
 * Publishes one service through an Avahi entry group that is created and freed as the daemon
 * connection comes and goes. Both connection callbacks share the entry through a shared pointer,
 * so its texts and group pointer last as long as either callback does.
 */
#include "Lumen/ServiceAdvertiser.h"

#include "Lumen/AvahiConnection.h"

#include <avahi-client/publish.h>
#include <avahi-common/error.h>

#include "platform/errors/Logger.h"

struct ServiceAdvertiser::Entry {
    QString name;
    QString type;
    quint16 port = 0;
    AvahiEntryGroup* group = nullptr;
};

ServiceAdvertiser::ServiceAdvertiser(QString name, QString type, quint16 port)
    : entry_(std::make_shared<Entry>(Entry{std::move(name), std::move(type), port}))
{
    connection_ = std::make_unique<AvahiConnection>(
        [entry = entry_](AvahiClient* client) {
            if (!entry->group)
                entry->group = avahi_entry_group_new(client, nullptr, nullptr);
            if (!entry->group)
                return;
            // The null domain and host stand for the daemon's defaults, and the last null ends an
            // empty list of TXT records. Nothing is announced until the group is committed.
            const int error = avahi_entry_group_add_service(
                entry->group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0), entry->name.toUtf8().constData(),
                entry->type.toUtf8().constData(), nullptr, nullptr, entry->port, nullptr);
            if (error < 0 || avahi_entry_group_commit(entry->group) < 0)
                platform::Logger(QStringLiteral("Lumen"))
                    .info(QStringLiteral("Could not announce %1 (%2): %3")
                              .arg(entry->name, entry->type, QString::fromUtf8(avahi_strerror(error))));
        },
        [entry = entry_] {
            if (entry->group)
                avahi_entry_group_free(entry->group);
            // A null group makes the next client create a new one instead of using the freed one.
            entry->group = nullptr;
        });
}

ServiceAdvertiser::~ServiceAdvertiser() = default;

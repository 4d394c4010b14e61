/*
 * Creates an Avahi client on a threaded poll loop and turns its state changes into two callbacks:
 * running leads to onRunning_, the other states handled here to onLost_.
 */
#include "Lumen/AvahiConnection.h"

#include <avahi-client/client.h>
#include <avahi-common/thread-watch.h>

AvahiConnection::AvahiConnection(std::function<void(AvahiClient*)> onRunning, std::function<void()> onLost)
    : onRunning_(std::move(onRunning)), onLost_(std::move(onLost)), poll_(avahi_threaded_poll_new())
{
    if (!poll_)
        return;
    int error = 0;
    // The client can report a state before this call returns, while client_ is still null, so the
    // callback works with the client it is handed.
    client_ = avahi_client_new(
        avahi_threaded_poll_get(poll_), AVAHI_CLIENT_NO_FAIL,
        [](AvahiClient* client, AvahiClientState state, void* userdata) { stateChanged(client, int(state), userdata); },
        this, &error);
    if (client_)
        avahi_threaded_poll_start(poll_);
}

AvahiConnection::~AvahiConnection()
{
    // Stopping waits for the thread, so the destructor must not run on it or inside locked().
    if (poll_)
        avahi_threaded_poll_stop(poll_);
    if (client_)
        avahi_client_free(client_); // frees the browsers and entry groups made on it
    if (poll_)
        avahi_threaded_poll_free(poll_);
}

void AvahiConnection::locked(const std::function<void(AvahiClient*)>& work)
{
    if (!client_)
        return;
    avahi_threaded_poll_lock(poll_);
    work(client_);
    avahi_threaded_poll_unlock(poll_);
}

void AvahiConnection::stateChanged(AvahiClient* client, int state, void* userdata)
{
    auto* self = static_cast<AvahiConnection*>(userdata);
    switch (AvahiClientState(state)) {
    case AVAHI_CLIENT_S_RUNNING:
        if (self->onRunning_)
            self->onRunning_(client);
        break;
    case AVAHI_CLIENT_FAILURE:
    case AVAHI_CLIENT_S_COLLISION:
    case AVAHI_CLIENT_S_REGISTERING:
    case AVAHI_CLIENT_CONNECTING:
        if (self->onLost_)
            self->onLost_();
        break;
    }
}

#pragma once

#include <QString>

#include <memory>

class AvahiConnection;

// Announces one service instance on the local network through the Avahi daemon for as long as
// the object lives (and again after the daemon restarts). Without a daemon it announces nothing.
class ServiceAdvertiser {
public:
    ServiceAdvertiser(QString name, QString type, quint16 port);
    ~ServiceAdvertiser();
    ServiceAdvertiser(const ServiceAdvertiser&) = delete;
    ServiceAdvertiser& operator=(const ServiceAdvertiser&) = delete;

private:
    struct Entry;
    std::shared_ptr<Entry> entry_;
    std::unique_ptr<AvahiConnection> connection_;
};

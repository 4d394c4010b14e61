#pragma once

#include <QString>

// A DNS-SD service instance as a browser sees it.
struct ServiceEndpoint {
    QString name;
    QString type;
    QString domain;
    int interfaceIndex = -1;

    // A host-like identity: the name's words joined by "-" (a workstation's bracketed hardware
    // address dropped), ".", the domain without its final dot; empty parts are left out.
    QString id() const;

    bool operator==(const ServiceEndpoint&) const = default;
};

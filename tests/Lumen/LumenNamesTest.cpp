/*
 * Checks, on plain values, the strings that hosts, resolved remotes and browsed services are known
 * by.
 */
#include "Lumen/DNSResolver.h"
#include "Lumen/Resolve.h"
#include "Lumen/ServiceEndpoint.h"

#include <gtest/gtest.h>

TEST(LumenNames, OneTrailingDotGoes)
{
    // At most one dot is taken, so "h.." becomes "h."; an empty host stays empty.
    const std::pair<QString, QString> cases[] = {{"h.", "h"}, {"h", "h"}, {"h..", "h."}, {"tv.local.", "tv.local"}, {"", ""}};
    for (const auto& [host, expected] : cases)
        EXPECT_EQ(Resolve::hostWithoutTrailingDot(host), expected) << host.toStdString();
}

TEST(LumenNames, RemoteIdentityIsItsBaseUrl)
{
    const DNSResolver::Remote remote{Address{"h", 80}, true};
    EXPECT_EQ(remote.id(), "http://h:80");
    EXPECT_EQ(remote.id(), remote.address.baseURLString());
}

TEST(LumenNames, EndpointIdentity)
{
    struct Case {
        ServiceEndpoint endpoint;
        QString id;
    };
    // A run of white space becomes one dash, and a name or domain that comes out empty leaves no
    // separator behind. A workstation's name counts only up to its bracketed address, and without
    // one ("only") just the domain is left.
    const Case cases[] = {
        {{"a b", "_smb._tcp", "local."}, "a-b.local"},
        {{"a b", "_smb._tcp", "local"}, "a-b.local"},
        {{"host [00:11:22:33:44:55]", "_workstation._tcp", "local."}, "host.local"},
        {{" \t\n ", "_smb._tcp", "local."}, "local"},
        {{"Living\nRoom  TV", "_smb._tcp", ""}, "Living-Room-TV"},
        {{"only", "_workstation._tcp", "local."}, "local"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.endpoint.id(), c.id) << c.endpoint.name.toStdString();
}

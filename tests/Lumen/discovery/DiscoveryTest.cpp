/*
 * Advertises, resolves and browses services through a real DNS-SD daemon that is confined to
 * loopback. The process must have entered its private network before the suite starts; if that or
 * a daemon failed, the tests are skipped. Results come in asynchronously, so each test waits on
 * the event loop before it compares.
 */
#include "PrivateNetwork.h"

#include "Castra/CastraServer.h"
#include "Lumen/DNSResolver.h"
#include "Lumen/Lumen.h"
#include "Lumen/ServiceAdvertiser.h"

#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class DiscoveryTest : public ::testing::Test {
protected:
    // One pair of daemons serves the whole suite; a failed start is kept in the object for SetUp
    // to read.
    static void SetUpTestSuite() { daemons = new lumentest::LoopbackDaemons; }
    static void TearDownTestSuite()
    {
        delete daemons;
        daemons = nullptr;
    }
    void SetUp() override
    {
        if (daemons->failure())
            GTEST_SKIP() << "No private network with a DNS-SD daemon: " << daemons->failure()->toStdString();
    }

    static lumentest::LoopbackDaemons* daemons;
};
lumentest::LoopbackDaemons* DiscoveryTest::daemons = nullptr;

// Waits until the resolve's worker has let go of it, its outcome told.
bool workerReleased(const DNSResolver& resolver)
{
    return QTest::qWaitFor([&] { return resolver.resolver().use_count() == 1; }, 10000);
}

} // namespace

TEST_F(DiscoveryTest, TheCompanionResolvesToItsHostAndPort)
{
    QTemporaryDir uploads;
    CastraServer server(uploads.path());
    // The last value is true here and false in the upload tests, which reach the server by port
    // alone and need no discovery.
    ASSERT_TRUE(server.start({"127.0.0.1", 0, true}));

    DNSResolver resolver(CastraServer::serviceName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !resolver.remotes().isEmpty(); }, 10000));
    ASSERT_EQ(resolver.remotes().size(), 1);
    const DNSResolver::Remote& remote = resolver.remotes().front();
    EXPECT_EQ(remote.address.port, server.port());
    EXPECT_TRUE(remote.address.host.endsWith(".local")) << remote.address.host.toStdString();
    EXPECT_TRUE(remote.isChecked);
    EXPECT_TRUE(workerReleased(resolver));
}

TEST_F(DiscoveryTest, AnAbsentServiceGivesUpAtTheTimeOutWithOneLine)
{
    // Capture starts before the resolver exists and ends after its worker let go, so a line
    // printed from either is counted. It is also ended before the first ASSERT, which could
    // otherwise return with stdout still captured.
    testing::internal::CaptureStdout();
    DNSResolver resolver("absent", 1500ms);
    const bool released = workerReleased(resolver);
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(released);
    EXPECT_TRUE(resolver.remotes().isEmpty());
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find("-65568"), std::string::npos) << printed;
}

TEST_F(DiscoveryTest, TheBrowserSeesSharesAndWorkstationsOnce)
{
    ServiceAdvertiser share("Living Room", "_smb._tcp", 445);
    ServiceAdvertiser workstation("box [00:11:22:33:44:55]", "_workstation._tcp", 9);
    // This service type must not show up: it would add a third id to the comparison below.
    ServiceAdvertiser other("printer", "_ipp._tcp", 631);
    Lumen lumen;
    ASSERT_TRUE(QTest::qWaitFor([&] { return lumen.endpoints().size() >= 2; }, 10000));
    QStringList ids;
    for (const ServiceEndpoint& endpoint : lumen.endpoints())
        ids.append(endpoint.id());
    // Services may be found in any order, so the ids are sorted before they are compared.
    ids.sort();
    EXPECT_EQ(ids, (QStringList{"Living-Room.local", "box.local"}));
}

// Clients that share a connection cache, against stand-ins that keep their
// connections alive, close them, or close one after a while.

#include "platform/ConnectionCache.h"
#include "platform/Errors.h"
#include "platform/HttpClient.h"

#include "support/HttpsStandIn.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

using test::HttpsStandIn;

// Each call makes its own client, so any connection reused across calls can come only from a cache
// shared through settings.connections; the copied settings keep pointing at the same cache.
Bytes Fetch(HttpSettings settings, const std::string& url)
{
    HttpClient client(std::move(settings));
    Bytes body;
    client.Get(Utf8ToString(url), body);
    return body;
}

struct CacheCase {
    const char* name;
    bool serverKeepsAlive;
    bool cache;
    size_t connections;  // for three requests
};

void PrintTo(const CacheCase& c, std::ostream* os) { *os << c.name; }

class ConnectionCacheTable : public ::testing::TestWithParam<CacheCase> {};

TEST_P(ConnectionCacheTable, ReusesWhatTheServerKeepsOpen)
{
    HttpsStandIn server({.keepAlive = GetParam().serverKeepsAlive});
    server.ServeBytes("/a", "first");
    server.ServeBytes("/b", "second");
    HttpSettings settings = test::StandInSettings();
    // Without a cache, each fetch's client opens a connection of its own, which the
    // KeptAliveWithoutCache row's count of 3 relies on.
    if (GetParam().cache) settings.connections = std::make_shared<ConnectionCache>();

    EXPECT_EQ(Fetch(settings, server.Origin() + "/a"), Bytes({'f', 'i', 'r', 's', 't'}));
    EXPECT_EQ(Fetch(settings, server.Origin() + "/b"), Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
    // Repeating /a lets the first and third raw requests be compared, whether or not they went
    // over the same connection.
    EXPECT_EQ(Fetch(settings, server.Origin() + "/a").size(), 5u);
    // Worked: with keep-alive and a cache, all three fetches share 1 connection; take away either
    // the server's keep-alive or the cache and each fetch opens its own, giving 3.
    EXPECT_EQ(server.ConnectionCount(), GetParam().connections);
    // Whichever connection carries it, a request is the same.
    const std::vector<std::string> requests = server.RawRequests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0], requests[2]);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConnectionCacheTable,
    ::testing::Values(CacheCase{"KeptAliveAndCached", true, true, 1},
                      CacheCase{"KeptAliveWithoutCache", true, false, 3},
                      CacheCase{"ServerClosesEach", false, true, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConnectionCache, AKeptConnectionTheServerClosedIsReplaced)
{
    HttpSettings settings = test::StandInSettings();
    settings.connections = std::make_shared<ConnectionCache>();
    int port = 0;
    {
        HttpsStandIn first({.keepAlive = true});
        first.ServeBytes("/a", "first");
        port = first.Port();
        EXPECT_EQ(Fetch(settings, first.Origin() + "/a").size(), 5u);
    }  // closes the connection the cache keeps

    HttpsStandIn second({.port = port, .keepAlive = true});
    second.ServeBytes("/a", "again");
    EXPECT_EQ(Fetch(settings, second.Origin() + "/a"), Bytes({'a', 'g', 'a', 'i', 'n'}));
    EXPECT_EQ(second.ConnectionCount(), 1u);
}

// A reused connection gets the same stall limit as a new one: 300 ms of silence fails the request
// long before the 10 s stall or the 5 s request limit.
TEST(ConnectionCache, AKeptConnectionThatHearsNothingStallsLikeANewOne)
{
    HttpsStandIn server({.keepAlive = true});
    server.ServeBytes("/a", "first");
    test::StandInResponse silent;
    silent.stallBeforeAnswer = std::chrono::seconds(10);
    server.Serve("/silent", silent);
    HttpSettings settings = test::StandInSettings();
    settings.stallTimeout = std::chrono::milliseconds(300);
    settings.requestTimeout = std::chrono::seconds(5);
    settings.connections = std::make_shared<ConnectionCache>();

    // Leaves a kept connection in the cache, so that /silent goes out over a reused one.
    Fetch(settings, server.Origin() + "/a");
    try {
        Fetch(settings, server.Origin() + "/silent");
        FAIL() << "a request that hears nothing fails";
    } catch (const EHTTPError& e) {
        EXPECT_EQ(e.Message(), u"Connection stalled: nothing received in time");
    }
    // There is still one connection in all: the stalled request ran on the kept one, and no new
    // connection was opened after it failed.
    EXPECT_EQ(server.ConnectionCount(), 1u);
}

}  // namespace
}  // namespace quillane

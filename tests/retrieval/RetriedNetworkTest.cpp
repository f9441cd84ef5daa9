// The network wrapped so that its requests are paced and tried again while
// their failures may pass, whichever front end wraps it.

#include "retrieval/RetriedNetwork.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <string>
#include <vector>

namespace quillane {
namespace {

using namespace std::chrono_literals;

// A network whose requests answer as scripted: a status of 200 is a body,
// any other fails with its status; a request past the script answers 200.
class ScriptedNetwork : public NetworkServices {
public:
    std::deque<int> statuses;
    int requests = 0;

    std::unique_ptr<HttpClient> NewHttpClient() override { return std::make_unique<HttpClient>(); }
    void Fetch(HttpClient&, const String&, Bytes& body) override { Answer(body); }
    void Post(HttpClient&, const String&, std::string_view, std::string_view, Bytes& response) override
    {
        Answer(response);
    }

private:
    void Answer(Bytes& body)
    {
        ++requests;
        const int status = statuses.empty() ? 200 : statuses.front();
        if (!statuses.empty()) statuses.pop_front();
        if (status != 200) throw EHTTPError(u"HTTP/1.1 " + IntToStr(status), status);
        body = {'o', 'k'};
    }
};

struct Fixture {
    ScriptedNetwork inner;
    RequestPolicy policy;
    RequestPacing pacing;
    std::vector<std::chrono::milliseconds> waits;
    std::vector<std::string> told;

    Fixture() { policy.wait = [this](std::chrono::milliseconds wait) { waits.push_back(wait); }; }
    RetriedNetwork Network()
    {
        return RetriedNetwork(inner, policy, pacing,
                              [this](int retry, int retries, std::chrono::milliseconds, const std::exception& e) {
                                  told.push_back(std::to_string(retry) + "/" + std::to_string(retries) + " " + e.what());
                              });
    }
};

TEST(RetriedNetwork, TriesAFailureThatMayPassAgainAndTellsEachTry)
{
    Fixture f;
    f.inner.statuses = {503, 429};
    RetriedNetwork network = f.Network();
    HttpClient client;
    Bytes body;
    network.Fetch(client, u"https://x/", body);
    EXPECT_EQ(body, (Bytes{'o', 'k'}));
    EXPECT_EQ(f.inner.requests, 3);
    EXPECT_EQ(network.Retries(), 2);
    EXPECT_EQ(f.told, (std::vector<std::string>{"1/3 HTTP/1.1 503", "2/3 HTTP/1.1 429"}));
    ASSERT_EQ(f.waits.size(), 2u);
    EXPECT_GE(f.waits[1], f.waits[0]);  // the waits grow without a Retry-After
}

TEST(RetriedNetwork, GivesUpAtTheLastTryAndNeverRetriesAFinalFailure)
{
    Fixture f;
    f.policy.retries = 1;
    f.inner.statuses = {503, 503};
    RetriedNetwork network = f.Network();
    HttpClient client;
    Bytes response;
    EXPECT_THROW(network.Post(client, u"https://x/", "application/json", "{}", response), EHTTPError);
    EXPECT_EQ(f.inner.requests, 2);

    f.inner.statuses = {404};
    f.inner.requests = 0;
    EXPECT_THROW(network.Fetch(client, u"https://x/", response), EHTTPError);
    EXPECT_EQ(f.inner.requests, 1);
    EXPECT_EQ(f.told.size(), 1u);
}

// --sleep-requests: a wait before every request of one pacing but its first,
// whichever wrapper sends it.
TEST(RetriedNetwork, WaitsBeforeEachRequestOfAPacingButItsFirst)
{
    Fixture f;
    f.policy.sleepRequests = 1500ms;
    RetriedNetwork one = f.Network(), two = f.Network();
    HttpClient client;
    Bytes body;
    one.Fetch(client, u"https://x/", body);
    EXPECT_TRUE(f.waits.empty());
    two.Fetch(client, u"https://x/", body);
    one.Fetch(client, u"https://x/", body);
    EXPECT_EQ(f.waits, (std::vector<std::chrono::milliseconds>{1500ms, 1500ms}));
}

}  // namespace
}  // namespace quillane

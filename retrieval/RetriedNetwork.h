#pragma once
// The network with its requests paced and tried again while their failures
// may pass: a wrapper any front end can put around its own.

#include "Services.h"

#include <chrono>
#include <exception>
#include <functional>
#include <random>

namespace quillane {

/// How a run paces its requests and tries them again.
struct RequestPolicy {
    /// Tries after the first of a request whose failure may pass (Retries.h).
    int retries = 3;
    /// The wait before each request of one pacing (RequestPacing) but its first.
    std::chrono::milliseconds sleepRequests{0};
    /// Waits that long; empty: the clock's own sleep.
    std::function<void(std::chrono::milliseconds)> wait;
};

/// What one line of requests keeps from request to request: whether it has
/// asked yet, and the jitter of its retries' waits.
struct RequestPacing {
    bool requested = false;
    std::minstd_rand jitter{std::random_device()()};
};

/// The network of `inner`, each request by `inner` (Fetch, Post) tried again
/// while its failure may pass, after RetryWait (Retries.h), as the same
/// request byte for byte; each retry is told first. Every request of
/// `pacing` but its first waits RequestPolicy::sleepRequests before it. The
/// clients are inner's.
class RetriedNetwork : public NetworkServices {
public:
    /// Told before the wait of retry `retry` of `policy.retries`, with the failure it follows.
    using RetryTold = std::function<void(int retry, int retries, std::chrono::milliseconds wait,
                                         const std::exception& failure)>;

    RetriedNetwork(NetworkServices& inner, const RequestPolicy& policy, RequestPacing& pacing, RetryTold told)
        : m_inner(inner), m_policy(policy), m_pacing(pacing), m_told(std::move(told))
    {
    }

    /// The retries its requests took so far.
    int Retries() const { return m_retries; }

    std::unique_ptr<HttpClient> NewHttpClient() override { return m_inner.NewHttpClient(); }
    std::unique_ptr<HttpClient> NewPictureClient() override { return m_inner.NewPictureClient(); }
    std::unique_ptr<HttpClient> NewHttpClientWith(const std::function<void(HttpSettings&)>& adjust) override
    {
        return m_inner.NewHttpClientWith(adjust);
    }
    void Fetch(HttpClient& client, const String& url, Bytes& body) override;
    void Post(HttpClient& client, const String& url, std::string_view contentType, std::string_view body,
              Bytes& response) override;

private:
    void Retried(const std::function<void()>& request);
    void Wait(std::chrono::milliseconds wait) const;

    NetworkServices& m_inner;
    const RequestPolicy& m_policy;
    RequestPacing& m_pacing;
    RetryTold m_told;
    int m_retries = 0;
};

}  // namespace quillane

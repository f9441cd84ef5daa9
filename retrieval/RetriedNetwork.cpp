/*
 * Wraps another network's Fetch and Post in one retry loop. Retried paces each request through the
 * shared RequestPacing and runs it. On a failure that MayPassOnRetry accepts, it works out
 * RetryWait's time, tells m_told, counts the retry, waits and runs the same request again. A
 * failure that may not pass, or one after policy.retries retries, is rethrown unchanged.
 */
#include "RetriedNetwork.h"

#include "Retries.h"

#include "platform/Errors.h"

#include <thread>

namespace quillane {

void RetriedNetwork::Fetch(HttpClient& client, const String& url, Bytes& body)
{
    Retried([&] { m_inner.Fetch(client, url, body); });
}

void RetriedNetwork::Post(HttpClient& client, const String& url, std::string_view contentType, std::string_view body,
                          Bytes& response)
{
    Retried([&] { m_inner.Post(client, url, contentType, body, response); });
}

void RetriedNetwork::Retried(const std::function<void()>& request)
{
    // retry numbers the try that would follow a failure: with retries 3, tries 1 to 4 run and the
    // fourth failure is rethrown.
    for (int retry = 1;; ++retry) {
        if (m_pacing.requested && m_policy.sleepRequests.count() > 0) Wait(m_policy.sleepRequests);
        m_pacing.requested = true;
        try {
            request();
            return;
        } catch (const std::exception& e) {
            if (retry > m_policy.retries || !MayPassOnRetry(e)) throw;
            const auto* http = dynamic_cast<const EHTTPError*>(&e);
            const std::chrono::milliseconds wait =
                RetryWait(retry, http ? http->RetryAfter() : std::string(), std::chrono::system_clock::now(),
                          std::uniform_real_distribution<double>(0, 1)(m_pacing.jitter));
            if (m_told) m_told(retry, m_policy.retries, wait, e);
            ++m_retries;
            Wait(wait);
        }
    }
}

void RetriedNetwork::Wait(std::chrono::milliseconds wait) const
{
    if (m_policy.wait)
        m_policy.wait(wait);
    else
        std::this_thread::sleep_for(wait);
}

}  // namespace quillane

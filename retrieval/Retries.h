#pragma once
// Trying a request again when its failure may pass: a connection refused,
// reset or closed early, and the answers 429, 500, 502, 503 and 504.

#include <chrono>
#include <exception>
#include <optional>
#include <string_view>

namespace quillane {

/// Whether a later try of the request may succeed (see above). Every other
/// failure, any other status and every fault of TLS or of the link, is final.
bool MayPassOnRetry(const std::exception& failure);

/// The wait a Retry-After value asks for: a number of seconds, or an HTTP
/// date (IMF-fixdate, "Sun, 06 Nov 1994 08:49:37 GMT") less `now`, 0 for a
/// date past. Nothing for an empty or unreadable value.
std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value, std::chrono::system_clock::time_point now);

/// The longest wait, whatever Retry-After asks.
inline constexpr std::chrono::seconds kMaxRetryWait{60};

/// The wait before retry `retry` (1 for the first): Retry-After's, capped at
/// kMaxRetryWait; without one 1, 2, 4 ... s (also capped), lengthened by
/// `jitter` (0 to 1) times a quarter of it, so that jobs that failed together
/// do not all come back at once.
std::chrono::milliseconds RetryWait(int retry, std::string_view retryAfter, std::chrono::system_clock::time_point now,
                                    double jitter);

}  // namespace quillane

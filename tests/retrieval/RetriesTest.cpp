/*
 * Checks two retry rules against tables. RetryWait turns a retry number, a Retry-After header
 * text, the current time and a jitter fraction into the wait before the next try. MayPassOnRetry
 * says whether a failure is worth trying again. Each row's name is also its printed value and its
 * test name, so names must stay unique and usable as identifiers.
 */
#include "retrieval/Retries.h"

#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace quillane {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// Thu, 17 Dec 2026 06:00:00 GMT
const std::chrono::system_clock::time_point kNow{seconds(1797487200)};

// One RetryWait row. retryAfter is the raw header text, where "" means no header. Jitter runs from
// 0 to 1 in these rows, and wait is the exact result expected.
struct WaitCase {
    const char* name;
    int retry;
    const char* retryAfter;
    double jitter;
    milliseconds wait;
};

// Lets gtest print a row by its name instead of dumping the struct's bytes.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << c.name; }

class RetryWaitTable : public ::testing::TestWithParam<WaitCase> {};

TEST_P(RetryWaitTable, HonoursRetryAfterElseDoubles)
{
    const WaitCase& c = GetParam();
    // The fixed kNow keeps the HTTP-date rows deterministic, since their waits are measured from
    // it.
    EXPECT_EQ(RetryWait(c.retry, c.retryAfter, kNow, c.jitter), c.wait);
}

// Without a usable Retry-After, the wait is 2^(retry-1) seconds plus up to a quarter more from
// jitter. Retry 3 gives 4 s, and jitter 1 adds 1 s to make 5000 ms. Retry 2 with jitter 0.5 gives
// 2000 + 2000*0.25*0.5 = 2250 ms. A whole number of seconds, or an HTTP-date measured from kNow,
// replaces the backoff and ignores jitter; a past date gives 0. Both kinds are capped at 60 s.
// Negative, fractional or overlong-date forms, and a bad month, fall back to the backoff.
INSTANTIATE_TEST_SUITE_P(
    Waits, RetryWaitTable,
    ::testing::Values(
        WaitCase{"FirstWithoutRetryAfter", 1, "", 0, seconds(1)},
        WaitCase{"SecondWithoutRetryAfter", 2, "", 0, seconds(2)},
        WaitCase{"ThirdWithoutRetryAfter", 3, "", 0, seconds(4)},
        WaitCase{"JitterAddsUpToAQuarter", 3, "", 1, milliseconds(5000)},
        WaitCase{"HalfJitter", 2, "", 0.5, milliseconds(2250)},
        WaitCase{"BackoffCapped", 40, "", 0, seconds(60)},
        WaitCase{"RetryAfterSeconds", 1, "7", 0.9, seconds(7)},
        WaitCase{"RetryAfterZero", 3, "0", 0.9, seconds(0)},
        WaitCase{"RetryAfterSpacesAround", 1, " 12 ", 0, seconds(12)},
        WaitCase{"RetryAfterCapped", 1, "3600", 0, seconds(60)},
        WaitCase{"RetryAfterHugeNumberCapped", 1, "99999999999999999999", 0, seconds(60)},
        WaitCase{"RetryAfterDate", 1, "Thu, 17 Dec 2026 06:00:30 GMT", 0, seconds(30)},
        WaitCase{"RetryAfterDateAcrossAYear", 1, "Thu, 31 Dec 2026 23:59:59 GMT", 0, seconds(60)},
        WaitCase{"RetryAfterDatePast", 1, "Wed, 16 Dec 2026 06:00:00 GMT", 0.9, seconds(0)},
        WaitCase{"RetryAfterNegativeIsNoNumber", 1, "-5", 0, seconds(1)},
        WaitCase{"RetryAfterOtherDateFormIgnored", 2, "Thursday, 17-Dec-26 06:00:30 GMT", 0, seconds(2)},
        WaitCase{"RetryAfterBadMonthIgnored", 1, "Thu, 17 Dex 2026 06:00:30 GMT", 0, seconds(1)},
        WaitCase{"RetryAfterFractionIgnored", 1, "1.5", 0, seconds(1)}),
    [](const auto& info) { return std::string(info.param.name); });

// One MayPassOnRetry row: the failure to judge and whether a retry is expected.
struct PassCase {
    const char* name;
    EHTTPError failure;
    bool mayPass;
};

void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class MayPassTable : public ::testing::TestWithParam<PassCase> {};

TEST_P(MayPassTable, OnlyLostConnectionsAndTheBusyStatuses)
{
    EXPECT_EQ(MayPassOnRetry(GetParam().failure), GetParam().mayPass);
}

// A failure may pass only when it is flagged as a lost connection (the third constructor argument)
// or has status 429, 500, 502, 503 or 504. Other 4xx codes, 501 and redirects are final. The stall
// row expects no retry even though it carries 503, and failures with no status never pass.
INSTANTIATE_TEST_SUITE_P(
    Failures, MayPassTable,
    ::testing::Values(
        PassCase{"ConnectionLost", EHTTPError(u"Connection refused", 0, true), true},
        PassCase{"TooManyRequests", EHTTPError(u"HTTP/1.1 429 Too Many Requests", 429), true},
        PassCase{"ServerError", EHTTPError(u"HTTP/1.1 500 Internal Server Error", 500), true},
        PassCase{"BadGateway", EHTTPError(u"HTTP/1.1 502 Bad Gateway", 502), true},
        PassCase{"Unavailable", EHTTPError(u"HTTP/2 503", 503), true},
        PassCase{"GatewayTimeout", EHTTPError(u"HTTP/1.1 504 Gateway Timeout", 504), true},
        PassCase{"NotFound", EHTTPError(u"HTTP/1.1 404 Not Found", 404), false},
        PassCase{"Forbidden", EHTTPError(u"HTTP/1.1 403 Forbidden", 403), false},
        PassCase{"NotImplemented", EHTTPError(u"HTTP/1.1 501 Not Implemented", 501), false},
        PassCase{"Redirect", EHTTPError(u"HTTP/1.1 303 See Other", 303), false},
        PassCase{"StalledWithinABusyAnswer", EHTTPError(u"Connection stalled: nothing received in time", 503), false},
        PassCase{"Certificate", EHTTPError(u"SSL certificate problem: unable to get local issuer certificate"), false},
        PassCase{"NoHost", EHTTPError(u"Link has no host"), false}),
    [](const auto& info) { return std::string(info.param.name); });

// Any exception that is not an EHTTPError is final, whatever error code it carries.
TEST(MayPassOnRetry, NoOtherFailure)
{
    EXPECT_FALSE(MayPassOnRetry(EInOutError(3)));
    EXPECT_FALSE(MayPassOnRetry(std::runtime_error("bad")));
}

}  // namespace
}  // namespace quillane

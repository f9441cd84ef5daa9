/*
 * Decides whether a failed request may be tried again and how long to wait first. MayPassOnRetry
 * looks only at EHTTPError failures. RetryWait reads a Retry-After value through RetryAfterWait,
 * as whole seconds or as a fixed-layout HTTP date. Without one it falls back to doubling waits
 * with jitter, every result capped at kMaxRetryWait.
 */
#include "Retries.h"

#include "platform/Errors.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>

namespace quillane {

namespace {

std::optional<int> Digits(std::string_view text)
{
    int n = 0;
    const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    // A partial parse is refused, so "12a" gives nothing, as does empty text.
    if (error != std::errc() || at != text.data() + text.size() || text.empty()) return std::nullopt;
    return n;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, so a leap day falls at a year's end; eras of 400 years of
    // 146097 days each keep yoe non-negative.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// "Sun, 06 Nov 1994 08:49:37 GMT": seconds since 1970, or nothing.
std::optional<std::int64_t> HttpDate(std::string_view v)
{
    // Only the exact 29-character layout is read; the weekday's three characters are not checked
    // against the date.
    if (v.size() != 29 || v.substr(3, 2) != ", " || v[7] != ' ' || v[11] != ' ' || v[16] != ' ' || v[19] != ':' ||
        v[22] != ':' || v.substr(25) != " GMT")
        return std::nullopt;
    static constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const auto month = std::find(kMonths.begin(), kMonths.end(), v.substr(8, 3));
    const auto day = Digits(v.substr(5, 2)), year = Digits(v.substr(12, 4)), hour = Digits(v.substr(17, 2)),
               minute = Digits(v.substr(20, 2)), second = Digits(v.substr(23, 2));
    if (month == kMonths.end() || !day || !year || !hour || !minute || !second || *day < 1 || *day > 31 ||
        *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    const auto m = static_cast<unsigned>(month - kMonths.begin() + 1);
    return DaysFromCivil(*year, m, static_cast<unsigned>(*day)) * 86400 + *hour * 3600 + *minute * 60 + *second;
}

}  // namespace

bool MayPassOnRetry(const std::exception& failure)
{
    const auto* http = dynamic_cast<const EHTTPError*>(&failure);
    if (!http) return false;
    // A lost connection is retried before any status is looked at.
    if (http->ConnectionLost()) return true;
    switch (http->Status()) {
    case 429: case 500: case 502: case 503: case 504:
        // Only the answer's own status: a stall or a cut within such an
        // answer's body carries it too, and is no verdict of the server.
        return http->Message().rfind(u"HTTP/", 0) == 0;
    default:
        return false;
    }
}

std::optional<std::chrono::seconds> RetryAfterWait(std::string_view value, std::chrono::system_clock::time_point now)
{
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    if (!value.empty() && std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // A number too long for an int asks for more than the cap anyway.
        const auto n = Digits(value.substr(0, 9));
        // Example: "120" gives 120 s, which RetryWait then caps at 60 s; ten or more digits give
        // twice the cap without being parsed.
        return std::chrono::seconds(value.size() > 9 ? kMaxRetryWait.count() * 2 : *n);
    }
    const auto date = HttpDate(value);
    if (!date) return std::nullopt;
    const std::int64_t nowSeconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // A date already past gives 0, so the retry follows at once.
    return std::chrono::seconds(std::max<std::int64_t>(0, *date - nowSeconds));
}

std::chrono::milliseconds RetryWait(int retry, std::string_view retryAfter, std::chrono::system_clock::time_point now,
                                    double jitter)
{
    using std::chrono::milliseconds;
    if (const auto asked = RetryAfterWait(retryAfter, now)) return std::min<milliseconds>(*asked, kMaxRetryWait);
    // Example: retry 3 gives 1 << 2 = 4 s; retry 7 and later stay at 1 << 6 = 64 s, capped to 60
    // s.
    const milliseconds base =
        std::min<milliseconds>(std::chrono::seconds(std::int64_t{1} << std::clamp(retry - 1, 0, 6)), kMaxRetryWait);
    // Example: a base of 4000 ms with jitter 0.5 adds 4000 / 4 * 0.5 = 500 ms, 4500 ms in all;
    // jitter outside 0 to 1 is clamped.
    const auto extra = static_cast<milliseconds::rep>(static_cast<double>(base.count()) / 4 * std::clamp(jitter, 0.0, 1.0));
    return base + milliseconds(extra);
}

}  // namespace quillane

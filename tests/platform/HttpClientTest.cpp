#include "platform/HttpClient.h"

#include "platform/Errors.h"
#include "support/Environment.h"
#include "support/HttpsStandIn.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestCertificates.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace quillane {
namespace {

using test::ClosedPort;
using test::HttpsStandIn;
using test::SilentServer;
using test::StandInResponse;
using test::StandInSettings;
using Framing = StandInResponse::Framing;
using namespace std::chrono_literals;

const std::string kAccept = "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n";
const std::string kUserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
const Bytes kUntouched = {'u', 'n', 't', 'o', 'u', 'c', 'h', 'e', 'd'};

std::string WithPort(std::string text, int port)
{
    for (size_t at; (at = text.find("%PORT%")) != std::string::npos;) text.replace(at, 6, std::to_string(port));
    return text;
}

String Link(const std::string& utf8) { return Utf8ToString(utf8); }

std::string AsString(const Bytes& b) { return std::string(b.begin(), b.end()); }

// Some bytes of every value, CR LF and NUL among them, in a pattern that
// shows a lost or repeated block.
std::string BinaryBody(size_t size)
{
    std::string body(size, '\0');
    std::uint32_t x = 2463534242u;
    for (char& c : body) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return body;
}

// The transfer events of one client, in order: ('B', max) and ('W', count).
struct EventLog {
    std::vector<std::pair<char, std::int64_t>> events;

    void Attach(HttpClient& client)
    {
        client.OnWorkBegin = [this](std::int64_t max) { events.emplace_back('B', max); };
        client.OnWork = [this](std::int64_t count) { events.emplace_back('W', count); };
    }
    std::string Text() const
    {
        std::string out;
        // Appended piece by piece: GCC 12 sees an overlap that is not there
        // in "" + std::string.
        for (const auto& [kind, value] : events) {
            if (!out.empty()) out += ' ';
            out += kind;
            out += std::to_string(value);
        }
        return out;
    }
};

struct HandlerFailure : std::runtime_error {
    HandlerFailure() : std::runtime_error("handler failure") {}
};

class HttpClientTest : public ::testing::Test {
protected:
    static HttpSettings ShortStall()
    {
        HttpSettings s = StandInSettings();
        s.stallTimeout = 300ms;
        return s;
    }

    // Runs Get into a body that starts as kUntouched; returns the error, if any.
    static std::optional<EHTTPError> TryGet(HttpClient& client, const std::string& link, Bytes& body)
    {
        body = kUntouched;
        try {
            client.Get(Link(link), body);
        } catch (const EHTTPError& e) {
            return e;
        }
        return std::nullopt;
    }
};

// ---------------------------------------------------------------- request form

struct FormRow {
    const char* name;
    bool tls;
    int fixedPort;  // 0: any free port
    const char* link;
    const char* target;
    const char* host;
};

// Rows print as their names in test listings.
void PrintTo(const FormRow& r, std::ostream* os) { *os << r.name; }

class RequestFormTest : public HttpClientTest, public ::testing::WithParamInterface<FormRow> {};

TEST_P(RequestFormTest, SendsExactlyTheRequestHead)
{
    const FormRow& row = GetParam();
    std::optional<HttpsStandIn> server;
    // The rows on a default port hold a lock of ctest's, so none of them
    // waits for another; without the right to bind it there is nothing to show.
    try {
        server.emplace(HttpsStandIn::Options{row.tls, HttpsStandIn::Certificate::Good, row.fixedPort});
    } catch (const std::system_error& e) {
        GTEST_SKIP() << "port " << row.fixedPort << " not available: " << e.what();
    }
    server->ServePage(row.target, "ok");
    HttpClient client(StandInSettings());
    Bytes body;

    client.Get(Link(WithPort(row.link, server->Port())), body);

    EXPECT_EQ(AsString(body), "ok");
    std::string expected = "GET " + std::string(row.target) + " HTTP/1.1\r\nHost: " + WithPort(row.host, server->Port())
                         + "\r\n" + kAccept + kUserAgent + "\r\n";
    ASSERT_EQ(server->RequestCount(), 1u);
    EXPECT_EQ(server->RawRequests()[0], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, RequestFormTest,
    ::testing::Values(
        FormRow{"https_other_port", true, 0, "https://localhost:%PORT%/watch?v=GJLlxj_dtq8", "/watch?v=GJLlxj_dtq8",
                "localhost:%PORT%"},
        FormRow{"query_kept_fragment_dropped", true, 0, "https://localhost:%PORT%/watch?v=a&t=1s#comments",
                "/watch?v=a&t=1s", "localhost:%PORT%"},
        FormRow{"no_path", true, 0, "https://localhost:%PORT%", "/", "localhost:%PORT%"},
        FormRow{"dot_segments_as_given", true, 0, "https://localhost:%PORT%/a/../b", "/a/../b", "localhost:%PORT%"},
        FormRow{"scheme_in_upper_case", true, 0, "HTTPS://localhost:%PORT%/vi/x/maxresdefault.jpg",
                "/vi/x/maxresdefault.jpg", "localhost:%PORT%"},
        FormRow{"ip_address_host", true, 0, "https://127.0.0.1:%PORT%/x", "/x", "127.0.0.1:%PORT%"},
        FormRow{"credentials_never_sent", true, 0, "https://user:secret@localhost:%PORT%/x", "/x", "localhost:%PORT%"},
        FormRow{"non_ascii_path_percent_encoded", true, 0, "https://localhost:%PORT%/caf\xC3\xA9", "/caf%c3%a9",
                "localhost:%PORT%"},
        FormRow{"plain_http_other_port", false, 0, "http://localhost:%PORT%/x?y=1", "/x?y=1", "localhost:%PORT%"},
        // "ｌｏｃａｌｈｏｓｔ" in full-width letters: connected to, verified
        // and named by its ASCII form.
        FormRow{"international_host_in_its_ascii_form", true, 0,
                "https://\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C\xEF\xBD\x88\xEF\xBD\x8F"
                "\xEF\xBD\x93\xEF\xBD\x94:%PORT%/x",
                "/x", "localhost:%PORT%"}),
    [](const auto& info) { return std::string(info.param.name); });

// On the ports a link leaves out; run one at a time (tests/platform/http.cmake).
INSTANTIATE_TEST_SUITE_P(
    DefaultPorts, RequestFormTest,
    ::testing::Values(
        FormRow{"http_default_port", false, 80, "http://localhost/x", "/x", "localhost"},
        FormRow{"http_default_port_written_out", false, 80, "http://localhost:80/x", "/x", "localhost"},
        FormRow{"https_default_port", true, 443, "https://localhost/x", "/x", "localhost"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, ProxyVariablesChangeNothing)
{
    HttpsStandIn server;
    server.ServePage("/x", "ok");
    ClosedPort proxy;
    const std::string proxyUrl = proxy.Origin(false);
    const char* names[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
    for (const char* name : names) test::SetEnv(name, proxyUrl);
    HttpClient client(StandInSettings());
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/x", body);

    for (const char* name : names) test::UnsetEnv(name);
    EXPECT_FALSE(error) << error->what();
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.RawRequests()[0].substr(0, 17), "GET /x HTTP/1.1\r\n");
}

// ---------------------------------------------------------------- statuses

struct StatusRow {
    const char* name;
    StandInResponse response;
    bool succeeds;
    const char* events;
    int status = 200;
};

// Rows print as their names in test listings.
void PrintTo(const StatusRow& r, std::ostream* os) { *os << r.name; }

StandInResponse Answer(std::string statusLine, std::string body = {},
                       std::vector<std::pair<std::string, std::string>> headers = {}, std::vector<std::string> interim = {})
{
    StandInResponse r;
    r.statusLine = std::move(statusLine);
    r.body = std::move(body);
    r.headers = std::move(headers);
    r.interim = std::move(interim);
    return r;
}

class StatusTest : public HttpClientTest, public ::testing::WithParamInterface<StatusRow> {};

TEST_P(StatusTest, SucceedsOnlyFor2xxAndNeverFollows)
{
    const StatusRow& row = GetParam();
    HttpsStandIn server;
    server.Serve("/r", row.response);
    server.ServePage("/elsewhere", "the other page");
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/r", body);

    EXPECT_EQ(log.Text(), row.events);
    EXPECT_EQ(server.RequestCount(), 1u);
    if (row.succeeds) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(AsString(body), row.response.body);
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(StringToUtf8(error->Message()), row.response.statusLine);
        EXPECT_EQ(error->Status(), row.status);
        EXPECT_EQ(body, kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, StatusTest,
    ::testing::Values(
        StatusRow{"ok_200", Answer("HTTP/1.1 200 OK", "hello"), true, "B5 W5"},
        StatusRow{"any_2xx", Answer("HTTP/1.1 203 Non-Authoritative Information", "hi"), true, "B2 W2"},
        StatusRow{"no_content_204", Answer("HTTP/1.1 204 No Content"), true, "B0"},
        StatusRow{"interim_answers_skipped",
                  Answer("HTTP/1.1 200 OK", "ok", {}, {"HTTP/1.1 100 Continue", "HTTP/1.1 102 Processing"}), true,
                  "B2 W2"},
        StatusRow{"moved_301_not_followed",
                  Answer("HTTP/1.1 301 Moved Permanently", "", {{"Location", "/elsewhere"}}), false, "B0", 301},
        StatusRow{"found_302_body_seen",
                  Answer("HTTP/1.1 302 Found", "moved", {{"Location", "/elsewhere"}}), false, "B5 W5", 302},
        StatusRow{"not_modified_304", Answer("HTTP/1.1 304 Not Modified"), false, "B0", 304},
        StatusRow{"not_found_404_body_seen", Answer("HTTP/1.1 404 Not Found", "<h1>gone</h1>"), false, "B13 W13", 404},
        StatusRow{"reason_phrase_as_received", Answer("HTTP/1.1 500 Quite  Odd Reason", "x"), false, "B1 W1", 500},
        StatusRow{"trailing_space_kept", Answer("HTTP/1.1 403 ", ""), false, "B0", 403}),
    [](const auto& info) { return std::string(info.param.name); });

// An interim answer's headers belong to it alone: its Content-Length is not
// the final body's.
TEST_F(HttpClientTest, InterimAnswerLengthDoesNotCount)
{
    HttpsStandIn server;
    StandInResponse r;
    r.raw = "HTTP/1.1 100 Continue\r\nContent-Length: 77\r\n\r\nHTTP/1.1 200 OK\r\nConnection: close\r\n\r\nabc";
    server.Serve("/r", r);
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes body;

    client.Get(Link(server.Origin() + "/r"), body);

    EXPECT_EQ(AsString(body), "abc");
    EXPECT_EQ(log.Text(), "B0 W3");
}

// ---------------------------------------------------------------- framings and progress

struct FramingRow {
    const char* name;
    bool tls;
    Framing framing;
    size_t size;
    size_t chunkSize;
    std::int64_t begin;
};

// Rows print as their names in test listings.
void PrintTo(const FramingRow& r, std::ostream* os) { *os << r.name; }

class FramingTest : public HttpClientTest, public ::testing::WithParamInterface<FramingRow> {};

TEST_P(FramingTest, BodyArrivesWholeInBlocksOfAtMost32KiB)
{
    const FramingRow& row = GetParam();
    HttpsStandIn server(HttpsStandIn::Options{row.tls});
    StandInResponse r;
    r.body = BinaryBody(row.size);
    r.framing = row.framing;
    r.chunkSize = row.chunkSize;
    server.Serve("/big", r);
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes body;

    client.Get(Link(server.Origin() + "/big"), body);

    EXPECT_TRUE(AsString(body) == r.body) << "body of " << body.size() << " bytes differs";
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events[0], std::make_pair('B', row.begin));
    std::int64_t total = 0;
    for (size_t i = 1; i < log.events.size(); ++i) {
        const auto& [kind, count] = log.events[i];
        ASSERT_EQ(kind, 'W') << "event " << i;
        EXPECT_GT(count, total) << "event " << i;
        EXPECT_LE(count - total, 32 * 1024) << "event " << i;
        total = count;
    }
    EXPECT_EQ(total, static_cast<std::int64_t>(row.size));
}

INSTANTIATE_TEST_SUITE_P(
    Framings, FramingTest,
    ::testing::Values(
        FramingRow{"content_length_tls", true, Framing::ContentLength, 200000, 0, 200000},
        FramingRow{"content_length_plain", false, Framing::ContentLength, 300000, 0, 300000},
        FramingRow{"chunked_tls", true, Framing::Chunked, 50000, 1000, 0},
        FramingRow{"chunked_large_chunks_plain", false, Framing::Chunked, 300000, 100000, 0},
        FramingRow{"read_to_close_tls", true, Framing::ReadToClose, 100000, 0, 0},
        FramingRow{"read_to_close_plain", false, Framing::ReadToClose, 300000, 0, 0},
        FramingRow{"empty_chunked", true, Framing::Chunked, 0, 1000, 0},
        FramingRow{"empty_read_to_close", true, Framing::ReadToClose, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The length the begin event gives is the one the final answer declares, and
// 0 where it declares none that can be read.
struct DeclaredRow {
    const char* name;
    const char* raw;  // the whole answer; the stand-in closes after it
    const char* body;
    const char* events;
};

// Rows print as their names in test listings.
void PrintTo(const DeclaredRow& r, std::ostream* os) { *os << r.name; }

class DeclaredLengthTest : public HttpClientTest, public ::testing::WithParamInterface<DeclaredRow> {};

TEST_P(DeclaredLengthTest, BeginsWithTheDeclaredLength)
{
    const DeclaredRow& row = GetParam();
    // Plain HTTP: the framing is read alike over TLS, and these raw answers
    // end with the connection, without a TLS close (which Schannel refuses).
    HttpsStandIn server(HttpsStandIn::Options{false});
    StandInResponse r;
    r.raw = row.raw;
    server.Serve("/d", r);
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/d", body);

    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(AsString(body), row.body);
    EXPECT_EQ(log.Text(), row.events);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DeclaredLengthTest,
    ::testing::Values(
        DeclaredRow{"chunked_that_also_names_a_length",
                    "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nabcde\r\n0\r\n\r\n",
                    "abcde", "B0 W5"},
        DeclaredRow{"length_too_long_to_read",
                    "HTTP/1.1 200 OK\r\nContent-Length: 123456789012345678901234\r\nConnection: close\r\n\r\nabc", "abc",
                    "B0 W3"},
        DeclaredRow{"the_last_of_two_equal_lengths",
                    "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\nabc", "abc", "B3 W3"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- handler and hook failures

struct ThrowRow {
    const char* name;
    bool inBegin;
    int throwAtWork;  // the n-th progress event throws (0: none)
};

// Rows print as their names in test listings.
void PrintTo(const ThrowRow& r, std::ostream* os) { *os << r.name; }

class HandlerThrowTest : public HttpClientTest, public ::testing::WithParamInterface<ThrowRow> {};

TEST_P(HandlerThrowTest, FailsTheRequestWithTheHandlersException)
{
    const ThrowRow& row = GetParam();
    HttpsStandIn server(HttpsStandIn::Options{false});
    server.ServeBytes("/p", BinaryBody(200000));
    HttpClient client(StandInSettings());
    int works = 0;
    client.OnWorkBegin = [&](std::int64_t) {
        if (row.inBegin) throw HandlerFailure();
    };
    client.OnWork = [&](std::int64_t) {
        if (++works == row.throwAtWork) throw HandlerFailure();
    };
    Bytes body = kUntouched;

    EXPECT_THROW(client.Get(Link(server.Origin() + "/p"), body), HandlerFailure);

    EXPECT_EQ(body, kUntouched);
    EXPECT_EQ(works, row.inBegin ? 0 : row.throwAtWork) << "no event after the throwing one";
}

INSTANTIATE_TEST_SUITE_P(
    Handlers, HandlerThrowTest,
    ::testing::Values(ThrowRow{"begin_throws", true, 0}, ThrowRow{"first_progress_throws", false, 1},
                      ThrowRow{"later_progress_throws", false, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The hook is its client's own: a client made without one, even while a
// client with one exists, calls nothing.
TEST_F(HttpClientTest, WaitHookRunsWhileItsOwnClientsAnswerIsAwaited)
{
    HttpsStandIn server;
    StandInResponse r = Answer("HTTP/1.1 200 OK", "late");
    r.stallAfterHeaders = 200ms;
    server.Serve("/slow", r);
    int calls = 0;
    HttpSettings hooked = StandInSettings();
    hooked.waitHook = [&] { ++calls; };
    HttpClient client(hooked);
    HttpClient other(StandInSettings());
    Bytes body;

    other.Get(Link(server.Origin() + "/slow"), body);
    EXPECT_EQ(calls, 0);
    client.Get(Link(server.Origin() + "/slow"), body);

    EXPECT_EQ(AsString(body), "late");
    EXPECT_GT(calls, 0);
}

TEST_F(HttpClientTest, ThrowingWaitHookFailsTheRequest)
{
    HttpsStandIn server;
    StandInResponse r = Answer("HTTP/1.1 200 OK", "late");
    r.stallAfterHeaders = 10s;
    server.Serve("/slow", r);
    HttpSettings settings = StandInSettings();
    settings.waitHook = [] { throw HandlerFailure(); };
    HttpClient client(settings);
    Bytes body = kUntouched;

    EXPECT_THROW(client.Get(Link(server.Origin() + "/slow"), body), HandlerFailure);
    EXPECT_EQ(body, kUntouched);
}

// ---------------------------------------------------------------- links never opened

struct RefusedLinkRow {
    const char* name;
    const char* link;
};

// Rows print as their names in test listings.
void PrintTo(const RefusedLinkRow& r, std::ostream* os) { *os << r.name; }

class RefusedLinkTest : public HttpClientTest, public ::testing::WithParamInterface<RefusedLinkRow> {};

TEST_P(RefusedLinkTest, FailsWithoutConnecting)
{
    HttpsStandIn server(HttpsStandIn::Options{false});
    server.ServePage("/x", "must not be fetched");
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, WithPort(GetParam().link, server.Port()), body);

    EXPECT_TRUE(error);
    EXPECT_EQ(body, kUntouched);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Links, RefusedLinkTest,
    ::testing::Values(
        RefusedLinkRow{"empty", ""},
        RefusedLinkRow{"no_scheme_separator", "localhost:%PORT%/x"},
        RefusedLinkRow{"single_slash", "http:/localhost:%PORT%/x"},
        RefusedLinkRow{"no_host", "http:///x"},
        RefusedLinkRow{"file", "file:///etc/hostname"},
        RefusedLinkRow{"ftp", "ftp://localhost:%PORT%/x"},
        RefusedLinkRow{"ftp_upper_case", "FTP://localhost:%PORT%/x"},
        RefusedLinkRow{"dict", "dict://localhost:%PORT%/d:x"},
        RefusedLinkRow{"gopher", "gopher://localhost:%PORT%/x"},
        RefusedLinkRow{"javascript", "javascript:fetch('http://localhost:%PORT%/x')"},
        RefusedLinkRow{"space_in_path", "http://localhost:%PORT%/x y"},
        RefusedLinkRow{"space_in_host", "http://local host:%PORT%/x"},
        RefusedLinkRow{"trailing_space", "http://localhost:%PORT%/x "},
        RefusedLinkRow{"tab", "http://localhost:%PORT%/x\ty"},
        RefusedLinkRow{"header_injection", "http://localhost:%PORT%/x\r\nX-Injected: 1"},
        RefusedLinkRow{"delete_character", "http://localhost:%PORT%/x\x7F"},
        RefusedLinkRow{"c1_control_character", "http://localhost:%PORT%/x\xC2\x85"},
        RefusedLinkRow{"host_without_an_ascii_form", "http://local\xEF\xBF\xBDhost:%PORT%/x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, HostWithoutAnAsciiFormSaysSo)
{
    HttpClient client(StandInSettings());
    Bytes body;
    std::optional<EHTTPError> error = TryGet(client, "https://a\xEF\xBF\xBD" "b.localhost/x", body);
    ASSERT_TRUE(error);
    EXPECT_EQ(StringToUtf8(error->Message()), "Link has an invalid host name");
}

// ---------------------------------------------------------------- certificates and connections

struct CertificateRow {
    const char* name;
    HttpsStandIn::Certificate certificate;
    bool trustStandIn;
};

// Rows print as their names in test listings.
void PrintTo(const CertificateRow& r, std::ostream* os) { *os << r.name; }

class CertificateTest : public HttpClientTest, public ::testing::WithParamInterface<CertificateRow> {};

TEST_P(CertificateTest, RefusesTheServer)
{
    const CertificateRow& row = GetParam();
    HttpsStandIn server(HttpsStandIn::Options{true, row.certificate});
    server.ServePage("/x", "secret");
    HttpSettings settings = StandInSettings();
    if (!row.trustStandIn) settings.trustedRootsPem.clear();
    HttpClient client(settings);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/x", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 0);
    EXPECT_FALSE(error->ConnectionLost());  // a refused certificate stays refused
    EXPECT_EQ(body, kUntouched);
    EXPECT_EQ(server.RequestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Certificates, CertificateTest,
    ::testing::Values(CertificateRow{"untrusted_authority", HttpsStandIn::Certificate::Untrusted, true},
                      CertificateRow{"wrong_host", HttpsStandIn::Certificate::WrongHost, true},
                      CertificateRow{"expired", HttpsStandIn::Certificate::Expired, true},
                      CertificateRow{"throwaway_authority_not_in_system_store", HttpsStandIn::Certificate::Good, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The system's store as a folder of roots filed under their subjects' hashes,
// in place of the system's own.
struct SystemStoreRow {
    const char* name;
    HttpsStandIn::Certificate certificate;
    // What the folder holds: the stand-in's authority under its hash, under
    // another name, or the impostor of that name under the same hash.
    enum class Holds { Nothing, Authority, AuthorityUnhashed, Impostor } holds;
    bool succeeds;
};

// Rows print as their names in test listings.
void PrintTo(const SystemStoreRow& r, std::ostream* os) { *os << r.name; }

class SystemStoreTest : public HttpClientTest, public ::testing::WithParamInterface<SystemStoreRow> {
protected:
    // Settings that trust no roots of their own but the store in m_store.
    HttpSettings StoreSettings() const
    {
        HttpSettings settings = StandInSettings();
        settings.trustedRootsPem.clear();
        settings.systemRootsFolder = m_store.Path();
        return settings;
    }

    test::TempFolder m_store;
};

TEST_P(SystemStoreTest, TrustsOnlyTheRootsFiledUnderTheirHashes)
{
    const SystemStoreRow& row = GetParam();
    using Holds = SystemStoreRow::Holds;
    if (row.holds == Holds::Authority) test::FileUnderSubjectHash(m_store.Path(), HttpsStandIn::CaPem());
    if (row.holds == Holds::Impostor) test::FileUnderSubjectHash(m_store.Path(), test::Certificates().impostorAuthorityPem);
    if (row.holds == Holds::AuthorityUnhashed) test::WriteWholeFile(m_store / "authority.pem", HttpsStandIn::CaPem());
    HttpsStandIn server(HttpsStandIn::Options{true, row.certificate});
    server.ServePage("/x", "ok");
    HttpClient client(StoreSettings());
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/x", body);

    if (row.succeeds) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(AsString(body), "ok");
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->Status(), 0);
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

using Holds = SystemStoreRow::Holds;
INSTANTIATE_TEST_SUITE_P(
    Folders, SystemStoreTest,
    ::testing::Values(SystemStoreRow{"authority_filed", HttpsStandIn::Certificate::Good, Holds::Authority, true},
                      SystemStoreRow{"empty_folder", HttpsStandIn::Certificate::Good, Holds::Nothing, false},
                      SystemStoreRow{"authority_under_another_name", HttpsStandIn::Certificate::Good,
                                     Holds::AuthorityUnhashed, false},
                      SystemStoreRow{"impostor_of_the_same_name", HttpsStandIn::Certificate::Good, Holds::Impostor, false},
                      SystemStoreRow{"untrusted_authority", HttpsStandIn::Certificate::Untrusted, Holds::Authority, false},
                      SystemStoreRow{"wrong_host", HttpsStandIn::Certificate::WrongHost, Holds::Authority, false},
                      SystemStoreRow{"expired", HttpsStandIn::Certificate::Expired, Holds::Authority, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemStoreTest, ARootTakenOutIsTrustedByNoLaterConnection)
{
    const std::string filed = test::FileUnderSubjectHash(m_store.Path(), HttpsStandIn::CaPem());
    HttpsStandIn server;
    server.ServePage("/x", "ok");
    HttpClient client(StoreSettings());
    Bytes body;
    ASSERT_FALSE(TryGet(client, server.Origin() + "/x", body));

    std::remove(filed.c_str());

    EXPECT_TRUE(TryGet(client, server.Origin() + "/x", body));
    HttpClient later(StoreSettings());
    EXPECT_TRUE(TryGet(later, server.Origin() + "/x", body));
}

TEST_F(HttpClientTest, RefusedConnectionFails)
{
    ClosedPort closed;
    HttpClient client(StandInSettings());
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, closed.Origin() + "/x", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 0);
    EXPECT_TRUE(error->ConnectionLost());
    EXPECT_EQ(body, kUntouched);
}

struct SilenceRow {
    const char* name;
    bool tls;
};

// Rows print as their names in test listings.
void PrintTo(const SilenceRow& r, std::ostream* os) { *os << r.name; }

class SilentServerTest : public HttpClientTest, public ::testing::WithParamInterface<SilenceRow> {};

// Over TLS the handshake never ends (the connect limit); over plain HTTP the
// answer never comes (the stall limit).
TEST_P(SilentServerTest, RunsOutOfTime)
{
    SilentServer silent;
    HttpSettings settings = StandInSettings();
    settings.connectTimeout = 300ms;
    settings.stallTimeout = 300ms;
    HttpClient client(settings);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, silent.Origin(GetParam().tls) + "/x", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->Status(), 0);
    EXPECT_EQ(body, kUntouched);
}

INSTANTIATE_TEST_SUITE_P(Silence, SilentServerTest,
                         ::testing::Values(SilenceRow{"tls_handshake", true}, SilenceRow{"plain_answer", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- broken bodies

struct BrokenBodyRow {
    const char* name;
    StandInResponse response;
    const char* events;
};

// Rows print as their names in test listings.
void PrintTo(const BrokenBodyRow& r, std::ostream* os) { *os << r.name; }

StandInResponse Broken(std::string body, Framing framing, std::optional<size_t> cut,
                       std::vector<std::pair<std::string, std::string>> headers = {})
{
    StandInResponse r;
    r.body = std::move(body);
    r.framing = framing;
    r.chunkSize = 40;
    r.cutAfterBodyBytes = cut;
    r.headers = std::move(headers);
    return r;
}

StandInResponse Stalling(std::chrono::milliseconds afterHeaders, size_t inBodyAt, std::chrono::milliseconds inBody)
{
    StandInResponse r;
    r.body = std::string(100, 'x');
    r.stallAfterHeaders = afterHeaders;
    r.stallInBodyAt = inBodyAt;
    r.stallInBody = inBody;
    return r;
}

class BrokenBodyTest : public HttpClientTest, public ::testing::WithParamInterface<BrokenBodyRow> {};

TEST_P(BrokenBodyTest, FailsAndLeavesTheBodyUntouched)
{
    const BrokenBodyRow& row = GetParam();
    HttpsStandIn server;
    server.Serve("/b", row.response);
    HttpClient client(ShortStall());
    EventLog log;
    log.Attach(client);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/b", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(body, kUntouched);
    EXPECT_EQ(log.Text(), row.events);
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, BrokenBodyTest,
    ::testing::Values(
        BrokenBodyRow{"cut_before_content_length", Broken(std::string(1000, 'a'), Framing::ContentLength, 100),
                      "B1000 W100"},
        BrokenBodyRow{"cut_inside_chunk", Broken(std::string(100, 'a'), Framing::Chunked, 50), "B0 W40 W50"},
        // Beyond what is set aside up front, within the ceiling.
        BrokenBodyRow{"lying_large_content_length",
                      Broken("abc", Framing::ContentLength, std::nullopt, {{"Content-Length", "200000000"}}),
                      "B200000000 W3"},
        BrokenBodyRow{"stall_after_headers", Stalling(10s, 0, 0ms), "B100"},
        BrokenBodyRow{"stall_inside_body", Stalling(0ms, 60, 10s), "B100 W60"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- the body's ceiling

constexpr std::int64_t kSmallCeiling = 100000;

struct CeilingRow {
    const char* name;
    StandInResponse response;
    bool succeeds;
    const char* firstEvent;  // the begin event, or "" when none fired
};

// Rows print as their names in test listings.
void PrintTo(const CeilingRow& r, std::ostream* os) { *os << r.name; }

StandInResponse Sized(size_t size, Framing framing, bool endless = false,
                      std::vector<std::pair<std::string, std::string>> headers = {})
{
    StandInResponse r;
    r.body = BinaryBody(size);
    r.framing = framing;
    r.endless = endless;
    r.headers = std::move(headers);
    return r;
}

class CeilingTest : public HttpClientTest, public ::testing::WithParamInterface<CeilingRow> {};

TEST_P(CeilingTest, FailsABodyPastTheCeiling)
{
    const CeilingRow& row = GetParam();
    HttpsStandIn server;
    server.Serve("/b", row.response);
    HttpSettings settings = StandInSettings();
    settings.maxBodyBytes = kSmallCeiling;
    HttpClient client(settings);
    EventLog log;
    log.Attach(client);
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/b", body);

    if (row.succeeds) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(body.size(), row.response.body.size());
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(StringToUtf8(error->Message()), "Response body too large to hold in memory");
        EXPECT_EQ(error->Status(), 200);
        EXPECT_EQ(body, kUntouched);
    }
    const std::string events = log.Text();
    EXPECT_EQ(events.substr(0, events.find(' ')), row.firstEvent);
    for (const auto& [kind, count] : log.events) {
        if (kind == 'W') {
            EXPECT_LE(count, kSmallCeiling);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, CeilingTest,
    ::testing::Values(
        CeilingRow{"endless_read_to_close", Sized(7000, Framing::ReadToClose, true), false, "B0"},
        CeilingRow{"endless_chunks", Sized(7000, Framing::Chunked, true), false, "B0"},
        CeilingRow{"declared_past_the_ceiling", Sized(kSmallCeiling + 1, Framing::ContentLength), false, ""},
        CeilingRow{"declared_far_past_the_ceiling",
                   Sized(10, Framing::ContentLength, false, {{"Content-Length", "999999999999"}}), false, ""},
        CeilingRow{"one_byte_past_the_ceiling_undeclared", Sized(kSmallCeiling + 1, Framing::ReadToClose), false, "B0"},
        CeilingRow{"exactly_the_ceiling_declared", Sized(kSmallCeiling, Framing::ContentLength), true, "B100000"},
        CeilingRow{"exactly_the_ceiling_undeclared", Sized(kSmallCeiling, Framing::Chunked), true, "B0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, ABodyPastTheCeilingFailsWithTheSettingsText)
{
    HttpsStandIn server;
    server.Serve("/b", Sized(7000, Framing::Chunked, true));
    server.Serve("/declared", Sized(kSmallCeiling + 1, Framing::ContentLength));
    HttpSettings settings = StandInSettings();
    settings.maxBodyBytes = kSmallCeiling;
    settings.tooLargeText = u"the picture is larger than 0.1 MB";
    HttpClient client(settings);
    Bytes body;
    for (const char* target : {"/b", "/declared"}) {
        std::optional<EHTTPError> error = TryGet(client, server.Origin() + target, body);
        ASSERT_TRUE(error) << target;
        EXPECT_EQ(StringToUtf8(error->Message()), "the picture is larger than 0.1 MB") << target;
        EXPECT_EQ(error->Status(), 200) << target;
    }
}

TEST(HttpSettingsTest, TheCeilingIs256MiBUnlessSetOtherwise)
{
    EXPECT_EQ(kMaxBodyBytes, 256 * 1024 * 1024);
    EXPECT_EQ(HttpSettings{}.maxBodyBytes, kMaxBodyBytes);
}

// ---------------------------------------------------------------- text

TEST_F(HttpClientTest, GetTextDecodesByTheFinalAnswersContentType)
{
    HttpsStandIn server;
    server.Serve("/page", Answer("HTTP/1.1 200 OK", "\x93quoted\x94", {{"Content-Type", "text/plain; charset=windows-1252"}},
                                 {"HTTP/1.1 100 Continue\r\nContent-Type: text/plain; charset=utf-8"}));
    server.Serve("/missing", Answer("HTTP/1.1 404 Not Found", "", {{"Content-Type", "text/html; charset=utf-8"}}));
    HttpClient client(StandInSettings());

    EXPECT_EQ(client.GetText(Link(server.Origin() + "/page")), u"\u201Cquoted\u201D");
    EXPECT_EQ(client.ContentType(), "text/plain; charset=windows-1252");
    EXPECT_THROW(client.GetText(Link(server.Origin() + "/missing")), EHTTPError);
    EXPECT_EQ(client.ContentType(), "text/plain; charset=windows-1252") << "a failed request keeps the last success";
}

// A page of a megabyte over TLS, decoded by the header's charset alone.
TEST_F(HttpClientTest, GetTextOfAWatchPage)
{
    const std::string page = test::WatchPage("https://i.ytimg.com");
    HttpsStandIn server;
    server.ServePage("/watch?v=Hf7_dAwn2Qc", page, "text/html; charset=utf-8");
    HttpClient client(StandInSettings());

    String text = client.GetText(Link(server.Origin() + "/watch?v=Hf7_dAwn2Qc"));

    EXPECT_NE(text.find(u"og:title\" content=\"" + String(test::kWatchPageTitle) + u"\""), String::npos);
    EXPECT_TRUE(StringToUtf8(text) == page) << "the page arrived changed";
}

}  // namespace
struct PassingRow {
    const char* name;
    StandInResponse response;
    bool connectionLost;
    const char* retryAfter;
};

void PrintTo(const PassingRow& r, std::ostream* os) { *os << r.name; }

class PassingFaultTest : public HttpClientTest, public ::testing::WithParamInterface<PassingRow> {};

// What a caller needs to tell a fault that may pass from one that stays.
TEST_P(PassingFaultTest, TellsALostConnectionAndRetryAfter)
{
    HttpsStandIn server;
    server.Serve("/p", GetParam().response);
    HttpClient client(ShortStall());
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/p", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(error->ConnectionLost(), GetParam().connectionLost) << error->what();
    EXPECT_EQ(error->RetryAfter(), GetParam().retryAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, PassingFaultTest,
    ::testing::Values(
        PassingRow{"reset_in_the_body", [] {
                       StandInResponse r = Broken(std::string(4000, 'x'), Framing::ContentLength, 100);
                       r.resetAtCut = true;
                       return r;
                   }(), true, ""},
        PassingRow{"closed_before_the_body_ended", Broken(std::string(4000, 'x'), Framing::ContentLength, 100), true, ""},
        PassingRow{"closed_before_any_answer", [] {
                       StandInResponse r;
                       r.raw = "";
                       return r;
                   }(), true, ""},
        PassingRow{"busy_with_retry_after", Answer("HTTP/1.1 503 Service Unavailable", "later", {{"Retry-After", "7"}}),
                   false, "7"},
        PassingRow{"rate_limit_with_a_date",
                   Answer("HTTP/1.1 429 Too Many Requests", "", {{"Retry-After", "Wed, 21 Oct 2015 07:28:00 GMT"}}), false,
                   "Wed, 21 Oct 2015 07:28:00 GMT"},
        PassingRow{"not_found", Answer("HTTP/1.1 404 Not Found", "gone"), false, ""},
        PassingRow{"stalled", Stalling(2s, 0, 0ms), false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

// ---------------------------------------------------------------- POST

const std::string kJson = "{\"context\":{\"client\":{\"hl\":\"en\"}},\"browseId\":\"VLPL1234\"}";

struct PostRow {
    const char* name;
    const char* contentType;
    std::string body;
};

void PrintTo(const PostRow& r, std::ostream* os) { *os << r.name; }

class PostFormTest : public HttpClientTest, public ::testing::WithParamInterface<PostRow> {};

TEST_P(PostFormTest, SendsTheHeadAndTheBodyExactly)
{
    const PostRow& row = GetParam();
    HttpsStandIn server;
    server.ServePost("/youtubei/v1/browse?prettyPrint=false", [](const std::string& body) {
        StandInResponse r;
        r.body = "got " + std::to_string(body.size());
        return r;
    });
    HttpClient client(StandInSettings());
    Bytes response;

    client.Post(Link(server.Origin() + "/youtubei/v1/browse?prettyPrint=false"), row.contentType, row.body, response);

    EXPECT_EQ(AsString(response), "got " + std::to_string(row.body.size()));
    const std::string expected = "POST /youtubei/v1/browse?prettyPrint=false HTTP/1.1\r\nHost: localhost:"
                               + std::to_string(server.Port()) + "\r\n" + kAccept + kUserAgent
                               + "Content-Type: " + row.contentType + "\r\nContent-Length: "
                               + std::to_string(row.body.size()) + "\r\n\r\n";
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.RawRequests()[0], expected);
    EXPECT_TRUE(server.RawBodies()[0] == row.body) << "the body arrived changed";
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, PostFormTest,
    ::testing::Values(PostRow{"json", "application/json", kJson},
                      PostRow{"empty_body", "application/json", ""},
                      PostRow{"binary_with_crlf_and_nul", "application/octet-stream", BinaryBody(5000)},
                      // libcurl would have a body this large wait for "100 Continue".
                      PostRow{"past_a_mebibyte_with_no_expect", "application/json", BinaryBody(3 << 20)}),
    [](const auto& info) { return std::string(info.param.name); });

struct PostAnswerRow {
    const char* name;
    StandInResponse response;
    bool succeeds;
    const char* events;
    int status;
};

void PrintTo(const PostAnswerRow& r, std::ostream* os) { *os << r.name; }

class PostAnswerTest : public HttpClientTest, public ::testing::WithParamInterface<PostAnswerRow> {};

TEST_P(PostAnswerTest, SucceedsOnlyFor2xx)
{
    const PostAnswerRow& row = GetParam();
    HttpsStandIn server;
    server.ServePost("/p", [&row](const std::string&) { return row.response; });
    HttpClient client(StandInSettings());
    EventLog log;
    log.Attach(client);
    Bytes response = kUntouched;
    std::optional<EHTTPError> error;

    try {
        client.Post(Link(server.Origin() + "/p"), "application/json", kJson, response);
    } catch (const EHTTPError& e) {
        error = e;
    }

    EXPECT_EQ(log.Text(), row.events);
    EXPECT_EQ(server.RequestCount(), 1u);
    if (row.succeeds) {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(AsString(response), row.response.body);
        EXPECT_EQ(client.Status(), row.status);
        EXPECT_EQ(client.ContentType(), "application/json; charset=UTF-8");
    } else {
        ASSERT_TRUE(error);
        EXPECT_EQ(StringToUtf8(error->Message()), row.response.statusLine);
        EXPECT_EQ(error->Status(), row.status);
        EXPECT_EQ(response, kUntouched);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, PostAnswerTest,
    ::testing::Values(
        PostAnswerRow{"ok_200", Answer("HTTP/1.1 200 OK", "{}", {{"Content-Type", "application/json; charset=UTF-8"}}),
                      true, "B2 W2", 200},
        PostAnswerRow{"created_201",
                      Answer("HTTP/1.1 201 Created", "{\"a\":1}", {{"Content-Type", "application/json; charset=UTF-8"}}),
                      true, "B7 W7", 201},
        PostAnswerRow{"bad_request_400_body_seen", Answer("HTTP/1.1 400 Bad Request", "{\"error\":1}"), false,
                      "B11 W11", 400},
        PostAnswerRow{"forbidden_403", Answer("HTTP/1.1 403 Forbidden"), false, "B0", 403},
        PostAnswerRow{"redirect_not_followed_by_default",
                      Answer("HTTP/1.1 303 See Other", "", {{"Location", "/elsewhere"}}), false, "B0", 303},
        PostAnswerRow{"server_error_500", Answer("HTTP/1.1 500 Internal Server Error", "x"), false, "B1 W1", 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, AContentTypeWithALineBreakFailsBeforeConnecting)
{
    HttpsStandIn server;
    HttpClient client(StandInSettings());
    Bytes response = kUntouched;

    EXPECT_THROW(client.Post(Link(server.Origin() + "/p"), "application/json\r\nX-Added: 1", kJson, response),
                 EHTTPError);

    EXPECT_EQ(response, kUntouched);
    EXPECT_EQ(server.ConnectionCount(), 0u);
}

// ---------------------------------------------------------------- an error answer's body

const std::string kInvalidArgument =
    "{\"error\":{\"code\":400,\"message\":\"Request contains an invalid argument.\",\"status\":\"INVALID_ARGUMENT\"}}";

struct ErrorBodyRow {
    const char* name;
    StandInResponse response;
    bool post;
    /// The failure's Body(), as a length of the answer's body kept.
    size_t kept;
    /// The failure's words; empty: the answer's status line.
    const char* error = "";
    /// The client's ceiling; 0: the default.
    std::int64_t ceiling = 0;
};

void PrintTo(const ErrorBodyRow& r, std::ostream* os) { *os << r.name; }

StandInResponse Chunked(StandInResponse r)
{
    r.framing = Framing::Chunked;
    r.chunkSize = 1000;
    return r;
}

class ErrorBodyTest : public HttpClientTest, public ::testing::WithParamInterface<ErrorBodyRow> {};

TEST_P(ErrorBodyTest, TheFailureCarriesTheStartOfTheBody)
{
    const ErrorBodyRow& row = GetParam();
    HttpsStandIn server;
    server.Serve("/e", row.response);
    HttpSettings settings = StandInSettings();
    if (row.ceiling) settings.maxBodyBytes = row.ceiling;
    HttpClient client(settings);
    EventLog log;
    log.Attach(client);
    Bytes body = kUntouched;
    std::optional<EHTTPError> error;

    try {
        if (row.post)
            client.Post(Link(server.Origin() + "/e"), "application/json", kJson, body);
        else
            client.Get(Link(server.Origin() + "/e"), body);
    } catch (const EHTTPError& e) {
        error = e;
    }

    ASSERT_TRUE(error);
    EXPECT_EQ(StringToUtf8(error->Message()), *row.error ? row.error : row.response.statusLine);
    EXPECT_TRUE(error->Body() == row.response.body.substr(0, row.kept))
        << "a body of " << error->Body().size() << " bytes";
    EXPECT_EQ(body, kUntouched);
    // The events of the whole body, as for any answer.
    if (!*row.error) {
        const std::int64_t size = static_cast<std::int64_t>(row.response.body.size());
        const bool declared = row.response.framing == Framing::ContentLength;
        ASSERT_FALSE(log.events.empty());
        EXPECT_EQ(log.events.front(), std::make_pair('B', declared ? size : 0));
        if (size > 0) {
            EXPECT_EQ(log.events.back(), std::make_pair('W', size));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ErrorBodyTest,
    ::testing::Values(
        ErrorBodyRow{"bad_continuation_400_json",
                     Answer("HTTP/1.1 400 Bad Request", kInvalidArgument,
                            {{"Content-Type", "application/json; charset=UTF-8"}}),
                     true, kInvalidArgument.size()},
        ErrorBodyRow{"past_64_KiB_cut", Answer("HTTP/1.1 500 Internal Server Error", BinaryBody(100000)), false,
                     64 * 1024},
        ErrorBodyRow{"chunked_exactly_64_KiB_whole", Chunked(Answer("HTTP/1.1 503 Service Unavailable", BinaryBody(65536))),
                     false, 65536},
        ErrorBodyRow{"not_found_404_without_body", Answer("HTTP/1.1 404 Not Found"), false, 0},
        ErrorBodyRow{"redirect_not_followed_keeps_its_body", Answer("HTTP/1.1 302 Found", "moved", {{"Location", "/x"}}),
                     false, 5},
        // What passes the ceiling is not held, and none of it is kept.
        ErrorBodyRow{"past_the_ceiling_carries_nothing", Chunked(Answer("HTTP/1.1 400 Bad Request", BinaryBody(3000))),
                     false, 0, "Response body too large to hold in memory", 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- redirects

StandInResponse Redirect(int status, std::string location)
{
    static const std::map<int, std::string> reasons = {
        {300, "Multiple Choices"}, {301, "Moved Permanently"},  {302, "Found"},
        {303, "See Other"},        {307, "Temporary Redirect"}, {308, "Permanent Redirect"}};
    std::vector<std::pair<std::string, std::string>> headers;
    if (!location.empty()) headers.emplace_back("Location", std::move(location));
    return Answer("HTTP/1.1 " + std::to_string(status) + " " + reasons.at(status), "moved", std::move(headers));
}

struct RedirectRow {
    const char* name;
    /// Answers by target; "%PORT%" in a Location is the stand-in's port.
    std::vector<std::pair<std::string, StandInResponse>> routes;
    int maxRedirects;
    bool post;
    /// The requests the stand-in receives, method and target; the first is the link asked for.
    std::vector<std::string> requested;
    /// Empty: the request succeeds with the body of /page.
    const char* error = "";
    int errorStatus = 0;
    /// The transfer events: those of /page alone when the request succeeds.
    const char* events = "B8 W8";
    /// The failure's Body(): a redirect's is never kept.
    const char* errorBody = "";
};

void PrintTo(const RedirectRow& r, std::ostream* os) { *os << r.name; }

class RedirectTest : public HttpClientTest, public ::testing::WithParamInterface<RedirectRow> {};

TEST_P(RedirectTest, FollowsOnlyAllowedTargetsWithinTheLimit)
{
    const RedirectRow& row = GetParam();
    HttpsStandIn server;
    for (auto [target, response] : row.routes) {
        for (auto& header : response.headers) header.second = WithPort(header.second, server.Port());
        server.Serve(target, response);
    }
    server.ServePage("/page", "the page");
    HttpSettings settings = StandInSettings();
    settings.redirects.maxRedirects = row.maxRedirects;
    settings.redirects.httpsOnly = true;
    std::vector<std::string> asked;
    settings.redirects.allow = [&](const RedirectTarget& target) {
        asked.push_back(StringToUtf8(target.link));
        // Each target is asked about before it is requested, and only an https one.
        EXPECT_EQ(server.RequestCount(), asked.size());
        EXPECT_EQ(target.scheme, "https");
        return target.host == "localhost";
    };
    HttpClient client(std::move(settings));
    EventLog log;
    log.Attach(client);
    Bytes body = kUntouched;
    const std::string start = row.requested.front().substr(row.requested.front().find(' ') + 1);
    std::optional<EHTTPError> error;

    try {
        if (row.post)
            client.Post(Link(server.Origin() + start), "application/json", kJson, body);
        else
            client.Get(Link(server.Origin() + start), body);
    } catch (const EHTTPError& e) {
        error = e;
    }

    if (*row.error) {
        ASSERT_TRUE(error);
        EXPECT_EQ(StringToUtf8(error->Message()), WithPort(row.error, server.Port()));
        EXPECT_EQ(error->Status(), row.errorStatus);
        EXPECT_EQ(error->Body(), row.errorBody);
        EXPECT_EQ(body, kUntouched);
    } else {
        ASSERT_FALSE(error) << error->what();
        EXPECT_EQ(AsString(body), "the page");
        EXPECT_EQ(client.Status(), 200);
    }
    EXPECT_EQ(log.Text(), row.events);
    // Every request in the one form, with a POST's body only when it is a POST.
    const std::vector<std::string> heads = server.RawRequests();
    const std::vector<std::string> bodies = server.RawBodies();
    ASSERT_EQ(heads.size(), row.requested.size());
    for (size_t i = 0; i < heads.size(); ++i) {
        const std::string& request = row.requested[i];
        const bool isPost = request.compare(0, 5, "POST ") == 0;
        std::string expected = request + " HTTP/1.1\r\nHost: localhost:" + std::to_string(server.Port()) + "\r\n"
                             + kAccept + kUserAgent;
        if (isPost) expected += "Content-Type: application/json\r\nContent-Length: " + std::to_string(kJson.size()) + "\r\n";
        expected += "\r\n";
        EXPECT_EQ(heads[i], expected) << "request " << i;
        EXPECT_EQ(bodies[i], isPost ? kJson : "") << "request " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Redirects, RedirectTest,
    ::testing::Values(
        RedirectRow{"moved_301", {{"/start", Redirect(301, "https://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start", "GET /page"}},
        RedirectRow{"found_302", {{"/start", Redirect(302, "https://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start", "GET /page"}},
        RedirectRow{"see_other_303", {{"/start", Redirect(303, "https://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start", "GET /page"}},
        RedirectRow{"temporary_307", {{"/start", Redirect(307, "https://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start", "GET /page"}},
        RedirectRow{"permanent_308", {{"/start", Redirect(308, "https://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start", "GET /page"}},
        RedirectRow{"relative_to_the_folder_then_the_root",
                    {{"/list/start?x=1", Redirect(302, "page")}, {"/list/page", Redirect(302, "/page")}}, 5, false,
                    {"GET /list/start?x=1", "GET /list/page", "GET /page"}},
        RedirectRow{"relative_with_dot_segments", {{"/a/b/start", Redirect(302, "../../page")}}, 5, false,
                    {"GET /a/b/start", "GET /page"}},
        RedirectRow{"chain_at_the_limit",
                    {{"/start", Redirect(301, "/1")}, {"/1", Redirect(302, "/2")}, {"/2", Redirect(307, "/page")}}, 3,
                    false, {"GET /start", "GET /1", "GET /2", "GET /page"}},
        RedirectRow{"chain_beyond_the_limit",
                    {{"/start", Redirect(301, "/1")}, {"/1", Redirect(302, "/2")}, {"/2", Redirect(307, "/page")}}, 2,
                    false, {"GET /start", "GET /1", "GET /2"}, "more than 2 redirects", 307, ""},
        RedirectRow{"loop_beyond_the_limit", {{"/start", Redirect(302, "/start")}}, 5, false,
                    {"GET /start", "GET /start", "GET /start", "GET /start", "GET /start", "GET /start"},
                    "more than 5 redirects", 302, ""},
        RedirectRow{"another_host_refused", {{"/start", Redirect(302, "https://127.0.0.1:%PORT%/page")}}, 5, false,
                    {"GET /start"}, "redirected to a host that is not the service's: 127.0.0.1", 302, ""},
        RedirectRow{"plain_http_refused", {{"/start", Redirect(301, "http://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start"}, "redirected to a link that is not HTTPS: http://localhost:%PORT%/page", 301, ""},
        RedirectRow{"plain_http_elsewhere_refused_for_its_scheme",
                    {{"/start", Redirect(307, "http://127.0.0.1:%PORT%/page")}}, 5, false, {"GET /start"},
                    "redirected to a link that is not HTTPS: http://127.0.0.1:%PORT%/page", 307, ""},
        RedirectRow{"location_with_an_escape", {{"/start", Redirect(302, "/pa\x1bge")}}, 5, false, {"GET /start"},
                    "redirected to an invalid link: /pa\\x1bge", 302, ""},
        RedirectRow{"location_with_an_escape_in_the_host",
                    {{"/start", Redirect(301, "https://local\x1bhost:%PORT%/page")}}, 5, false, {"GET /start"},
                    "redirected to an invalid link: https://local\\x1bhost:%PORT%/page", 301, ""},
        // libcurl would percent-encode it into a link that opens.
        RedirectRow{"location_with_a_c1_control", {{"/start", Redirect(302, "/page\xC2\x9B" "31m")}}, 5, false,
                    {"GET /start"}, "redirected to an invalid link: /page\\u009b31m", 302, ""},
        RedirectRow{"location_with_a_space", {{"/start", Redirect(302, "https://local host:%PORT%/page")}}, 5, false,
                    {"GET /start"}, "redirected to an invalid link: https://local host:%PORT%/page", 302, ""},
        RedirectRow{"other_scheme_never_opened", {{"/start", Redirect(302, "ftp://localhost:%PORT%/page")}}, 5, false,
                    {"GET /start"}, "Only http and https links are opened", 0, ""},
        RedirectRow{"other_scheme_told_before_what_else_is_wrong",
                    {{"/start", Redirect(302, "ftp://local host:%PORT%/page")}}, 5, false, {"GET /start"},
                    "Only http and https links are opened", 0, ""},
        RedirectRow{"without_location_fails_as_its_answer", {{"/start", Redirect(302, "")}}, 5, false, {"GET /start"},
                    "HTTP/1.1 302 Found", 302, "B5 W5", "moved"},
        RedirectRow{"multiple_choices_300_not_followed", {{"/start", Redirect(300, "/page")}}, 5, false,
                    {"GET /start"}, "HTTP/1.1 300 Multiple Choices", 300, "B5 W5", "moved"},
        RedirectRow{"post_after_302_becomes_get", {{"/start", Redirect(302, "/page")}}, 5, true,
                    {"POST /start", "GET /page"}},
        RedirectRow{"post_after_303_becomes_get", {{"/start", Redirect(303, "/page")}}, 5, true,
                    {"POST /start", "GET /page"}},
        RedirectRow{"post_after_307_stays_post", {{"/start", Redirect(307, "/page")}}, 5, true,
                    {"POST /start", "POST /page"}},
        RedirectRow{"post_after_308_stays_post_until_303",
                    {{"/start", Redirect(308, "/1")}, {"/1", Redirect(303, "/page")}}, 5, true,
                    {"POST /start", "POST /1", "GET /page"}}),
    [](const auto& info) { return std::string(info.param.name); });


// Each answer comes within the request's limit, the two together do not.
TEST_F(HttpClientTest, TheRequestsTimeLimitCoversItsRedirectsTogether)
{
    HttpsStandIn server;
    StandInResponse redirect = Redirect(302, "/page");
    redirect.stallBeforeAnswer = 1000ms;
    server.Serve("/start", redirect);
    StandInResponse page = Answer("HTTP/1.1 200 OK", "the page");
    page.stallBeforeAnswer = 1000ms;
    server.Serve("/page", page);
    HttpSettings settings = StandInSettings();
    settings.requestTimeout = 1500ms;
    settings.redirects.maxRedirects = 1;
    settings.redirects.allow = [](const RedirectTarget&) { return true; };
    HttpClient client(std::move(settings));
    Bytes body;

    std::optional<EHTTPError> error = TryGet(client, server.Origin() + "/start", body);

    ASSERT_TRUE(error);
    EXPECT_EQ(body, kUntouched);
}

// ---------------------------------------------------------------- header lines of the client's own

using HeaderLines = std::vector<std::pair<std::string, std::string>>;

// Past a mebibyte, which libcurl would have wait for "100 Continue".
const std::string kLargeBody = BinaryBody(2 << 20);

const HeaderLines kBrowseLines = {
    {"User-Agent", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/124.0 Safari/537.36"},
    {"Accept-Language", "en-US,en;q=0.9"},
    {"X-YouTube-Client-Name", "1"},
    {"X-YouTube-Client-Version", "2.20240101.00.00"},
    {"Origin", "https://www.youtube.com"},
    {"X-Goog-Visitor-Id", "CgtBQnlVMnBiVFJPSSiA4aKzBg%3D%3D"},
};

struct HeaderRow {
    const char* name;
    HeaderLines headers;
    bool post;
    /// 0: the link asked for is /page; else /start, which answers with a
    /// redirect of this status to /page.
    int redirect;
    /// The lines of each request head the stand-in receives, in order;
    /// "%PORT%" is its port.
    std::vector<std::vector<std::string>> heads;
    /// Not empty: the request fails with these words before connecting.
    const char* error = "";
};

void PrintTo(const HeaderRow& r, std::ostream* os) { *os << r.name; }

// The lines of a head from its request line to its last header line.
std::vector<std::string> Head(std::string requestLine, const HeaderLines& lines, bool post = false)
{
    std::vector<std::string> head = {std::move(requestLine), "Host: localhost:%PORT%"};
    for (const auto& [name, value] : lines) head.push_back(name + ": " + value);
    if (post) {
        head.push_back("Content-Type: application/json");
        head.push_back("Content-Length: " + std::to_string(kLargeBody.size()));
    }
    return head;
}

const HeaderLines kFixedLines = {{"Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"},
                                 {"User-Agent", "Mozilla/3.0 (compatible; Indy Library)"}};

class OwnHeaderLinesTest : public HttpClientTest, public ::testing::WithParamInterface<HeaderRow> {};

TEST_P(OwnHeaderLinesTest, SendsExactlyTheGivenLines)
{
    const HeaderRow& row = GetParam();
    HttpsStandIn server;
    server.ServePage("/page", "the page");
    if (row.redirect) server.Serve("/start", Redirect(row.redirect, "/page"));
    HttpSettings settings = StandInSettings();
    settings.headers = row.headers;
    settings.redirects.maxRedirects = 1;
    settings.redirects.allow = [](const RedirectTarget&) { return true; };
    HttpClient client(std::move(settings));
    const String link = Link(server.Origin() + (row.redirect ? "/start" : "/page"));
    Bytes body = kUntouched;
    std::optional<EHTTPError> error;

    try {
        if (row.post)
            client.Post(link, "application/json", kLargeBody, body);
        else
            client.Get(link, body);
    } catch (const EHTTPError& e) {
        error = e;
    }

    if (*row.error) {
        ASSERT_TRUE(error);
        EXPECT_EQ(StringToUtf8(error->Message()), row.error);
        EXPECT_EQ(error->Status(), 0);
        EXPECT_EQ(body, kUntouched);
        EXPECT_EQ(server.ConnectionCount(), 0u);
        return;
    }
    ASSERT_FALSE(error) << error->what();
    EXPECT_EQ(AsString(body), "the page");
    std::vector<std::vector<std::string>> expected = row.heads;
    for (auto& head : expected) {
        for (std::string& line : head) line = WithPort(line, server.Port());
    }
    EXPECT_EQ(server.RequestHeadLines(), expected);
    const std::vector<std::string> bodies = server.RawBodies();
    for (size_t i = 0; i < bodies.size() && i < expected.size(); ++i) {
        const bool isPost = expected[i].front().compare(0, 5, "POST ") == 0;
        EXPECT_TRUE(bodies[i] == (isPost ? kLargeBody : "")) << "request " << i << " has a body of " << bodies[i].size();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, OwnHeaderLinesTest,
    ::testing::Values(
        HeaderRow{"none_given_get_has_the_fixed_form", {}, false, 0, {Head("GET /page HTTP/1.1", kFixedLines)}},
        HeaderRow{"none_given_post_has_the_fixed_form", {}, true, 0, {Head("POST /page HTTP/1.1", kFixedLines, true)}},
        // No Accept of libcurl's own slips in where the lines name none.
        HeaderRow{"get_without_an_accept",
                  {kBrowseLines[0], kBrowseLines[1]},
                  false,
                  0,
                  {Head("GET /page HTTP/1.1", {kBrowseLines[0], kBrowseLines[1]})}},
        HeaderRow{"get_in_the_order_given_twice_named_kept",
                  {{"X-Twice", "2"}, {"Accept", "application/json"}, {"Accept-Language", "de"}, {"X-Twice", "1"}},
                  false,
                  0,
                  {Head("GET /page HTTP/1.1",
                        {{"X-Twice", "2"}, {"Accept", "application/json"}, {"Accept-Language", "de"}, {"X-Twice", "1"}})}},
        HeaderRow{"empty_value_sent_as_the_name_alone",
                  {{"X-Empty", ""}, {"Accept-Language", "en"}},
                  false,
                  0,
                  {{"GET /page HTTP/1.1", "Host: localhost:%PORT%", "X-Empty:", "Accept-Language: en"}}},
        HeaderRow{"post_type_and_length_after_the_lines", kBrowseLines, true, 0,
                  {Head("POST /page HTTP/1.1", kBrowseLines, true)}},
        HeaderRow{"redirect_307_keeps_the_lines_and_the_post",
                  kBrowseLines,
                  true,
                  307,
                  {Head("POST /start HTTP/1.1", kBrowseLines, true), Head("POST /page HTTP/1.1", kBrowseLines, true)}},
        HeaderRow{"redirect_303_keeps_the_lines_of_the_get_it_becomes",
                  kBrowseLines,
                  true,
                  303,
                  {Head("POST /start HTTP/1.1", kBrowseLines, true), Head("GET /page HTTP/1.1", kBrowseLines)}},
        HeaderRow{"name_not_a_token", {{"Accept-Language", "en"}, {"X Bad", "1"}}, false, 0, {},
                  "Invalid request header name: \"X Bad\""},
        HeaderRow{"name_with_an_escape_shown_escaped", {{"X-\x1b[31m", "1"}}, false, 0, {},
                  "Invalid request header name: \"X-\\x1b[31m\""},
        HeaderRow{"empty_name", {{"", "1"}}, false, 0, {}, "Invalid request header name: \"\""},
        HeaderRow{"value_with_cr_lf", {{"User-Agent", "x"}, {"Accept-Language", "en\r\nX-Injected: 1"}}, true, 0, {},
                  "Request header Accept-Language has a line break or another control character in its value"},
        HeaderRow{"value_with_a_tab", {{"Origin", "https://www.youtube.com\t"}}, false, 0, {},
                  "Request header Origin has a line break or another control character in its value"},
        HeaderRow{"value_with_a_space_at_its_end", {{"Origin", "https://www.youtube.com "}}, false, 0, {},
                  "Request header Origin has a space at the start or end of its value"},
        HeaderRow{"names_the_type_a_post_sends_itself", {{"content-type", "application/json"}}, true, 0, {},
                  "Request header content-type is one the client sends itself"},
        HeaderRow{"names_the_host", {{"Host", "www.youtube.com"}}, false, 0, {},
                  "Request header Host is one the client sends itself"}),
    [](const auto& info) { return std::string(info.param.name); });


// A host reached at the stand-in's address under its own name: the request
// names the host, and the certificate must be the host's.
struct RouteRow {
    const char* name;
    HttpsStandIn::Certificate certificate;
    std::string link;
    std::string routedHost;
    // The Host line the stand-in receives; empty: the request fails.
    std::string hostLine;
    std::string error = {};
};

void PrintTo(const RouteRow& r, std::ostream* os) { *os << r.name; }

class RouteTest : public HttpClientTest, public ::testing::WithParamInterface<RouteRow> {};

TEST_P(RouteTest, ConnectsElsewhereUnderTheLinksName)
{
    const RouteRow& row = GetParam();
    HttpsStandIn server(HttpsStandIn::Options{true, row.certificate});
    server.ServeBytes("/ytc/a=s0", "picture");
    HttpSettings settings = StandInSettings();
    settings.routes = {{row.routedHost, "127.0.0.1", server.Port()}};
    HttpClient client(settings);
    const std::string& link = row.link;
    Bytes body = kUntouched;

    std::optional<EHTTPError> error = TryGet(client, link, body);

    if (row.hostLine.empty()) {
        ASSERT_TRUE(error);
        if (!row.error.empty()) {
            EXPECT_EQ(StringToUtf8(error->Message()), row.error);
        }
        EXPECT_EQ(body, kUntouched);
        EXPECT_EQ(server.RequestCount(), 0u);
        return;
    }
    ASSERT_FALSE(error) << StringToUtf8(error->Message());
    EXPECT_EQ(body, Bytes({'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    ASSERT_EQ(server.RequestHeadLines().size(), 1u);
    EXPECT_EQ(server.RequestHeadLines()[0].at(1), row.hostLine);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RouteTest,
    ::testing::Values(
        RouteRow{"the_hosts_own_certificate", HttpsStandIn::Certificate::PictureHost,
                 "https://yt3.googleusercontent.com/ytc/a=s0", "yt3.googleusercontent.com",
                 "Host: yt3.googleusercontent.com"},
        RouteRow{"any_case_and_port_of_the_link", HttpsStandIn::Certificate::PictureHost,
                 "https://YT3.ggpht.com:8443/ytc/a=s0", "yt3.ggpht.com", "Host: YT3.ggpht.com:8443"},
        // A certificate for the address, not the host, is refused.
        RouteRow{"a_certificate_of_another_name", HttpsStandIn::Certificate::Good,
                 "https://yt3.googleusercontent.com/ytc/a=s0", "yt3.googleusercontent.com", ""},
        RouteRow{"a_route_that_is_no_name", HttpsStandIn::Certificate::PictureHost,
                 "https://yt3.googleusercontent.com/ytc/a=s0", "yt3.googleusercontent.com:1", "",
                 "Invalid host route: yt3.googleusercontent.com:1"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace quillane

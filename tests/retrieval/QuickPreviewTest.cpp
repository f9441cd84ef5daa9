#include "retrieval/QuickPreview.h"

#include "support/FakeServices.h"
#include "support/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace quillane {
namespace {

using test::HttpsStandIn;
using test::StandInResponse;

class QuickPreview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A 128 by 72 JPEG, so the picture's size shows which response was displayed.
        thumbnail = test::MakeJpeg(128, 72);
        server.ServeBytes("/vi/abc/maxresdefault.jpg", thumbnail);
        // The id abc maps to the one path the server holds.
        ui.link = u"https://www.youtube.com/watch?v=abc";
    }
    size_t Requests() const { return server.RequestCount(); }
    // The window's two ways into the preview.
    void TextChanged() { Edit1Change(ui, [this] { LoadIMGPreview(ui, services); }); }
    // A click skips the checks that Edit1Change makes, so it previews whatever the link's scheme
    // or checkBox4's state.
    void Clicked() { LoadIMGPreview(ui, services); }

    HttpsStandIn server;
    // Declared after server, so the port is known when services is built, because members are
    // initialized in declaration order.
    test::FakeServices services{test::StandInSettings(), Utf8ToString("localhost:" + std::to_string(server.Port()))};
    test::FakeWindow ui;
    std::string thumbnail;
};

TEST_F(QuickPreview, TextChangeShowsTheThumbnail)
{
    TextChanged();
    ASSERT_FALSE(ui.previm.Empty());
    EXPECT_EQ(ui.previm.Width(), 128);
    EXPECT_EQ(ui.previm.Height(), 72);
    // Max and Position both equal the body length, so the bar ends full for a response of known
    // size.
    EXPECT_EQ(ui.bar2.Max(), static_cast<int>(thumbnail.size()));
    EXPECT_EQ(ui.bar2.Position(), static_cast<int>(thumbnail.size()));
    // The first 40 characters are the request line with its CRLF, so the path must go out exactly
    // as built from the id.
    EXPECT_EQ(server.RawRequests().at(0).substr(0, 40), "GET /vi/abc/maxresdefault.jpg HTTP/1.1\r\n");
    // A preview must leave LKIm unset.
    EXPECT_EQ(ui.LKIm, nullptr);
}

TEST_F(QuickPreview, TouchesNothingButPrevimAndTheTransferBar)
{
    TextChanged();
    // Every logged call on the window must begin with "pb2." or "previm ", so the preview touches
    // no other control.
    for (const std::string& entry : ui.log)
        EXPECT_TRUE(entry.rfind("pb2.", 0) == 0 || entry.rfind("previm ", 0) == 0) << entry;
    EXPECT_TRUE(ui.LastSuccessDownloaded.empty());
}

TEST_F(QuickPreview, ChangesThatStartNothing)
{
    for (const char16_t* text : {u"http://www.youtube.com/watch?v=abc", u"HTTPS://www.youtube.com/watch?v=abc",
                                 u" https://www.youtube.com/watch?v=abc", u"https:/"}) {
        ui.link = text;
        TextChanged();
    }
    ui.link = u"https://www.youtube.com/watch?v=abc";
    ui.checkBox4 = true;
    TextChanged();
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(ui.log.empty());
}

TEST_F(QuickPreview, ClickPreviewsWhateverTheOptionOrScheme)
{
    ui.checkBox4 = true;
    ui.link = u"HTTP://www.youtube.com/watch?v=abc";
    Clicked();
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(ui.previm.Width(), 128);
}

TEST_F(QuickPreview, FailedRequestKeepsTheEarlierThumbnail)
{
    TextChanged();
    // ASSERT stops the test if the first preview did not land, since the rest compares against it.
    ASSERT_EQ(ui.previmAssignments, 1);
    // No path is served for this id, so both the text change and the click must fail quietly.
    ui.link = u"https://www.youtube.com/watch?v=gone";
    TextChanged();
    EXPECT_NO_THROW(Clicked());
    EXPECT_EQ(ui.previmAssignments, 1);
    EXPECT_EQ(ui.previm.Width(), 128);
}

TEST_F(QuickPreview, RedirectIsNotFollowed)
{
    StandInResponse moved;
    moved.statusLine = "HTTP/1.1 302 Found";
    moved.headers = {{"Location", "/vi/abc/maxresdefault.jpg"}};
    // The redirect points at a path that would succeed, so one request and no picture show that it
    // was not followed.
    server.Serve("/vi/moved/maxresdefault.jpg", moved);
    ui.link = u"https://www.youtube.com/watch?v=moved";
    TextChanged();
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(ui.previmAssignments, 0);
}

TEST_F(QuickPreview, BodyThatIsNoJpeg)
{
    server.ServeBytes("/vi/abc/maxresdefault.jpg", "<html>not a picture</html>", "text/html");
    // The text-change way swallows the decoder's error.
    EXPECT_NO_THROW(TextChanged());
    EXPECT_EQ(ui.previmAssignments, 0);
    try {
        Clicked();
        FAIL() << "a click lets the decoder's error out";
    } catch (const EJPEGError& e) {
        EXPECT_EQ(e.Message(), u"JPEG error #53");
        EXPECT_EQ(e.Code(), 53);
    }
    EXPECT_EQ(ui.previmAssignments, 0);
    EXPECT_EQ(ui.LKIm, nullptr);
}

TEST_F(QuickPreview, EmptyBodyReplacesThePictureByAnEmptyOne)
{
    TextChanged();
    server.ServeBytes("/vi/abc/maxresdefault.jpg", "");
    EXPECT_NO_THROW(Clicked());
    // Two assignments: the first thumbnail, then an empty picture from the empty body, which is
    // assigned rather than rejected.
    EXPECT_EQ(ui.previmAssignments, 2);
    EXPECT_TRUE(ui.previm.Empty());
    EXPECT_EQ(ui.bar2.Max(), 0);
}

TEST_F(QuickPreview, ChunkedBodyAnnouncesNoLength)
{
    StandInResponse chunked;
    chunked.headers = {{"Content-Type", "image/jpeg"}};
    chunked.body = thumbnail;
    // Chunked framing sends no Content-Length, so the bar's maximum stays 0.
    chunked.framing = StandInResponse::Framing::Chunked;
    server.Serve("/vi/abc/maxresdefault.jpg", chunked);
    TextChanged();
    EXPECT_EQ(ui.bar2.Max(), 0);
    EXPECT_EQ(ui.bar2.Position(), 0);  // the bar clamps into its empty range
    EXPECT_EQ(ui.previm.Width(), 128);
}

TEST_F(QuickPreview, ErrorAnswerBodyMovesTheBar)
{
    StandInResponse missing;
    missing.statusLine = "HTTP/1.1 404 Not Found";
    // A 404 with a body: the bar follows its 3000 bytes, but no picture is made.
    missing.body = std::string(3000, 'n');
    server.Serve("/vi/abc/maxresdefault.jpg", missing);
    TextChanged();
    EXPECT_EQ(ui.bar2.Max(), 3000);
    EXPECT_EQ(ui.bar2.Position(), 3000);
    EXPECT_EQ(ui.previmAssignments, 0);
}

TEST_F(QuickPreview, EveryChangeIsItsOwnRequest)
{
    TextChanged();
    TextChanged();
    TextChanged();
    EXPECT_EQ(Requests(), 3u);
    // Each preview makes its own client; none is reused.
    EXPECT_EQ(services.clientsMade, 3);
}

// Servers that misbehave while a thumbnail comes in: each preview ends, with
// no message, and the earlier thumbnail stays.
struct HostileCase {
    const char* name;
    /// Arranges the misbehaviour; may point the thumbnail host elsewhere.
    std::function<void(QuickPreview&)> arrange;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

// Derives from the fixture so that arrange callbacks, which receive QuickPreview&, can cast back
// and reach the protected server, services and window.
class HostilePreview : public QuickPreview, public ::testing::WithParamInterface<HostileCase> {
public:
    // Replaces the response at the thumbnail path on the main server.
    void Thumbnail(StandInResponse r) { server.Serve("/vi/abc/maxresdefault.jpg", std::move(r)); }
    /// The thumbnail host becomes a server made with these options.
    void ThumbnailFrom(HttpsStandIn::Options options)
    {
        // A second server with the given options, held by the fixture so it outlives the preview;
        // the services then point at its port.
        other = std::make_unique<HttpsStandIn>(options);
        other->ServeBytes("/vi/abc/maxresdefault.jpg", thumbnail);
        services.thumbnailHost = Utf8ToString("localhost:" + std::to_string(other->Port()));
    }
    test::FakeServices& Services() { return services; }
    test::FakeWindow& Ui() { return ui; }
    // A valid 640 by 360 JPEG, so if it were shown the picture's width would change from 128.
    StandInResponse Whole() const
    {
        StandInResponse r;
        r.headers = {{"Content-Type", "image/jpeg"}};
        r.body = test::MakeJpeg(640, 360);
        return r;
    }

    std::unique_ptr<HttpsStandIn> other;
    // Keeps the NeverAnswers case's server alive until the fixture ends.
    std::unique_ptr<test::SilentServer> silent;
};

TEST_P(HostilePreview, EndsSilentlyAndKeepsTheEarlierThumbnail)
{
    // A first good preview sets the thumbnail that must survive.
    Clicked();
    ASSERT_EQ(ui.previmAssignments, 1);
    GetParam().arrange(*this);

    // Both ways into the preview meet the misbehaviour once it is arranged.
    EXPECT_NO_THROW(Clicked());
    EXPECT_NO_THROW(TextChanged());

    EXPECT_EQ(ui.previmAssignments, 1);
    EXPECT_EQ(ui.previm.Width(), 128);
    EXPECT_EQ(ui.LKIm, nullptr);
    // No raw request on the main server may hold the header name that the link cases try to slip
    // in after the id.
    for (const std::string& request : server.RawRequests()) EXPECT_EQ(request.find("Injected"), std::string::npos) << request;
}

// Each cast from QuickPreview& to HostilePreview& is valid because the fixture object is a
// HostilePreview. The Trickles case sets a 2 second request timeout and the EndlessBody case sets
// a 1 MiB body ceiling, so those previews end soon.
INSTANTIATE_TEST_SUITE_P(
    Servers, HostilePreview,
    ::testing::Values(
        HostileCase{"CutBeforeItsLength", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // The connection ends after 1000 body bytes.
                        r.cutAfterBodyBytes = 1000;
                        f.Thumbnail(r);
                    }},
        HostileCase{"ResetMidBody", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // Pauses for 500 ms at byte 3000, then cuts the connection there with a
                        // reset.
                        r.stallInBodyAt = 3000;
                        r.stallInBody = std::chrono::milliseconds(500);
                        r.cutAfterBodyBytes = 3000;
                        r.resetAtCut = true;
                        f.Thumbnail(r);
                    }},
        HostileCase{"BrokenChunk", [](QuickPreview& t) {
                        StandInResponse r;
                        // One valid two-byte chunk, then a size line of -1, which is no
                        // hexadecimal chunk size.
                        r.raw = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\n\xFF\xD8\r\n-1\r\n\r\n";
                        static_cast<HostilePreview&>(t).Thumbnail(r);
                    }},
        HostileCase{"LongerThanItsBody", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // Announces twice the body's length, so the body ends short of it.
                        r.headers.push_back({"Content-Length", std::to_string(r.body.size() * 2)});
                        f.Thumbnail(r);
                    }},
        HostileCase{"HeaderLineOfAMegabyte", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // A header value of 1 << 20 bytes.
                        r.headers.push_back({"X-Filler", std::string(1 << 20, 'h')});
                        f.Thumbnail(r);
                    }},
        // Made small here, so that the endless body passes the ceiling soon.
        HostileCase{"EndlessBody", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // The body is read to the close and never ends, so only the body ceiling
                        // can stop it.
                        r.framing = StandInResponse::Framing::ReadToClose;
                        r.endless = true;
                        f.Thumbnail(r);
                        f.Services().httpSettings.maxBodyBytes = 1 << 20;
                    }},
        HostileCase{"NeverAnswers", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        f.silent = std::make_unique<test::SilentServer>();
                        // Points the thumbnail host at the silent server's port.
                        f.Services().thumbnailHost = Utf8ToString("localhost:" + std::to_string(f.silent->Port()));
                    }},
        HostileCase{"Trickles", [](QuickPreview& t) {
                        auto& f = static_cast<HostilePreview&>(t);
                        StandInResponse r = f.Whole();
                        // A trickle interval of 200 ms, under a request timeout of 2 seconds.
                        r.trickle = std::chrono::milliseconds(200);
                        f.Thumbnail(r);
                        f.Services().httpSettings.requestTimeout = std::chrono::seconds(2);
                    }},
        HostileCase{"CertificateUntrusted", [](QuickPreview& t) {
                        // A second server with an untrusted certificate becomes the thumbnail
                        // host.
                        static_cast<HostilePreview&>(t).ThumbnailFrom({.certificate = HttpsStandIn::Certificate::Untrusted});
                    }},
        HostileCase{"CertificateExpired", [](QuickPreview& t) {
                        static_cast<HostilePreview&>(t).ThumbnailFrom({.certificate = HttpsStandIn::Certificate::Expired});
                    }},
        HostileCase{"CertificateForAnotherHost", [](QuickPreview& t) {
                        static_cast<HostilePreview&>(t).ThumbnailFrom({.certificate = HttpsStandIn::Certificate::WrongHost});
                    }},
        HostileCase{"OnlyTls10", [](QuickPreview& t) {
                        // A second server limited to TLS 1.0 becomes the thumbnail host.
                        static_cast<HostilePreview&>(t).ThumbnailFrom({.onlyTls10 = true});
                    }},
        // The id runs to the end of the link, so whatever follows "v=" goes
        // into the address: it must never reach the wire as written.
        HostileCase{"LinkWithCrLf", [](QuickPreview& t) {
                        // CR and LF follow the id, and with them a header line of their own.
                        static_cast<HostilePreview&>(t).Ui().link = u"https://www.youtube.com/watch?v=abc\r\nX-Injected: 1";
                    }},
        HostileCase{"LinkWithSpace", [](QuickPreview& t) {
                        // A space and a fake request-line ending follow the id, then the same
                        // header line.
                        static_cast<HostilePreview&>(t).Ui().link = u"https://www.youtube.com/watch?v=abc HTTP/1.1\r\nX-Injected: 1";
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane

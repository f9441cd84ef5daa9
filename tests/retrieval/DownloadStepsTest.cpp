#include "retrieval/DownloadSteps.h"

#include "platform/Errors.h"

#include "support/FakeServices.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillane {
namespace {

using test::FakeServices;
using test::HttpsStandIn;
using test::StandInResponse;

// Every report of the steps, in order.
class RecordingObserver : public StepObserver {
public:
    // The tests compare this log whole, so the wording of each entry matters.
    std::vector<std::string> log;
    // Lets TransferBegun check that a transfer runs on the client most recently made.
    HttpClient* lastClient = nullptr;

    void ClientMade(ClientRole role, HttpClient& client) override
    {
        lastClient = &client;
        log.push_back(Name(role) + " made");
    }
    void ClientGone(ClientRole role) noexcept override { log.push_back(Name(role) + " gone"); }
    void TransferBegun(HttpClient& client, std::int64_t declared) override
    {
        EXPECT_EQ(&client, lastClient);
        log.push_back("begun " + std::to_string(declared));
    }
    // Progress is kept, not logged, so the log does not depend on how often progress is reported;
    // the picture test compares the last count with the full picture size.
    void TransferMoved(HttpClient&, std::int64_t count) override { lastCount = count; }
    void PictureRequested(const String& link) override { log.push_back("requested " + StringToUtf8(link)); }

    std::int64_t lastCount = -1;

private:
    static std::string Name(ClientRole role) { return role == ClientRole::page ? "page" : "picture"; }
};

// Services that hold names and count what is claimed and released.
class ClaimingServices : public FakeServices {
public:
    using FakeServices::FakeServices;
    std::vector<String> claimedNew, released;
    // Runs the chooser once and takes its name, with no check.
    String ClaimFileName(const std::function<String()>& choose) override { return choose(); }
    bool ClaimNewFile(const String& path) override
    {
        claimedNew.push_back(path);
        // Fails the first takenClaims claims and succeeds after: with takenClaims = 1, the first
        // claim gives 1 > 1, false, and the second gives 2 > 1, true.
        return claimedNew.size() > takenClaims;
    }
    void ReleaseFileName(const String& name) noexcept override { released.push_back(name); }
    // How many claims find their name taken since its check.
    std::size_t takenClaims = 0;
};

class DownloadSteps : public ::testing::Test {
protected:
    std::string Link(const std::string& target) const { return server.Origin() + target; }
    void Missing(const std::string& target, int status)
    {
        StandInResponse r;
        // Only 404 is labelled Not Found; any other status is labelled Gone, which fits the 410
        // used here.
        r.statusLine = "HTTP/1.1 " + std::to_string(status) + (status == 404 ? " Not Found" : " Gone");
        r.body = test::MakeJpeg(8, 8);  // a missing picture's placeholder, never to be kept
        server.Serve(target, r);
    }

    // The save test reads the written file from this sandbox's current folder.
    test::SandboxedRoots roots;
    HttpsStandIn server;
    ClaimingServices services{test::StandInSettings()};
    RecordingObserver observer;
};

TEST_F(DownloadSteps, FetchPageCutsTheLinkDecodedAndTheTitleAsWrittenAndReleasesItsClientFirst)
{
    server.ServePage("/watch", "<meta property=\"og:title\" content=\"Tom &amp; Jerry\">"
                               "<meta property=\"og:image\" content=\"https://h/p.jpg?a=1&amp;b=2\">");
    const PageFacts page = FetchPage(services, Utf8ToString(Link("/watch")), observer);
    // The link comes out with &amp; decoded to &.
    EXPECT_EQ(page.thumbnailLink, u"https://h/p.jpg?a=1&b=2");
    // The title keeps &amp; as written.
    EXPECT_EQ(page.title, PageTitle(u"Tom &amp; Jerry"));
    EXPECT_TRUE(page.imageMarkerFound);
    // The page client is made once and is gone before FetchPage returns.
    EXPECT_EQ(observer.log, (std::vector<std::string>{"page made", "page gone"}));
    EXPECT_EQ(services.clientsMade, 1);
}

TEST_F(DownloadSteps, FetchPageWithoutTheMarkerSaysSoAndAFailedRequestStillReleasesTheClient)
{
    server.ServePage("/consent", "<html><body>Bevor Sie fortfahren</body></html>");
    const PageFacts page = FetchPage(services, Utf8ToString(Link("/consent")), observer);
    EXPECT_FALSE(page.imageMarkerFound);

    observer.log.clear();
    // /nothing is not served, so the request throws, yet the log still ends with the client gone.
    EXPECT_THROW(FetchPage(services, Utf8ToString(Link("/nothing")), observer), EHTTPError);
    EXPECT_EQ(observer.log, (std::vector<std::string>{"page made", "page gone"}));
}

TEST_F(DownloadSteps, ChoosePicturesTakesTheSizesOverTheOgImage)
{
    PageFacts page;
    page.thumbnailLink = u"og";
    // With no sizes given, the og:image link is the only candidate.
    EXPECT_EQ(ChoosePictures(page, {}), std::vector<String>{u"og"});
    // Given sizes replace the og:image link entirely.
    EXPECT_EQ(ChoosePictures(page, {u"maxres", u"sd"}), (std::vector<String>{u"maxres", u"sd"}));
    // An empty page gives one empty link, not an empty list.
    EXPECT_EQ(ChoosePictures(PageFacts(), {}), std::vector<String>{u""});
}

TEST_F(DownloadSteps, PictureFetchMovesOnPastMissingPicturesOnlyAndKeepsNoneOfTheirBodies)
{
    const std::string picture = test::MakeJpeg(32, 18);
    server.ServeBytes("/sd.jpg", picture);
    Missing("/maxres.jpg", 404);
    Missing("/hq.jpg", 410);
    // The fourth candidate is never requested because the third succeeds.
    const std::vector<String> candidates = {Utf8ToString(Link("/maxres.jpg")), Utf8ToString(Link("/hq.jpg")),
                                            Utf8ToString(Link("/sd.jpg")), Utf8ToString(Link("/never.jpg"))};
    {
        PictureFetch fetch(services, observer);
        const PictureAnswer answer = fetch.Fetch(candidates);
        EXPECT_EQ(answer.link, candidates[2]);
        EXPECT_EQ(answer.status, 200);
        EXPECT_EQ(std::string(answer.bytes.begin(), answer.bytes.end()), picture);
        EXPECT_EQ(observer.lastCount, static_cast<std::int64_t>(picture.size()));
    }
    const std::vector<std::string> expected = {
        "picture made",
        "requested " + Link("/maxres.jpg"),
        "begun 0",  // each answer's body is told, the missing ones' too
        "requested " + Link("/hq.jpg"),
        "begun 0",
        "requested " + Link("/sd.jpg"),
        "begun " + std::to_string(picture.size()),
        "picture gone",
    };
    std::vector<std::string> log = observer.log;
    // The declared length of a placeholder is the stand-in's business.
    for (std::string& entry : log)
        if (entry.rfind("begun ", 0) == 0 && entry != "begun " + std::to_string(picture.size())) entry = "begun 0";
    EXPECT_EQ(log, expected);
    // Two missing pictures and sd.jpg; never.jpg is not asked for.
    EXPECT_EQ(server.RequestCount(), 3u);
}

TEST_F(DownloadSteps, PictureFetchFailsAtOnceOnAnyOtherAnswerAndOnTheLastMissingOne)
{
    StandInResponse busy;
    busy.statusLine = "HTTP/1.1 500 Internal Server Error";
    server.Serve("/busy.jpg", busy);
    server.ServeBytes("/sd.jpg", test::MakeJpeg(8, 8));
    Missing("/maxres.jpg", 404);

    PictureFetch fetch(services, observer);
    try {
        // The 500 on the first candidate throws without trying sd.jpg.
        fetch.Fetch({Utf8ToString(Link("/busy.jpg")), Utf8ToString(Link("/sd.jpg"))});
        FAIL() << "a 500 answer moved on";
    } catch (const EHTTPError& e) {
        EXPECT_EQ(e.Status(), 500);
    }
    try {
        // A missing answer on the last candidate is thrown rather than passed over.
        fetch.Fetch({Utf8ToString(Link("/maxres.jpg"))});
        FAIL() << "the last missing picture was no failure";
    } catch (const EHTTPError& e) {
        EXPECT_EQ(e.Status(), 404);
    }
    // Only busy.jpg and maxres.jpg were requested.
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(DownloadSteps, AWindowNameTakenSinceItsCheckIsChosenAgainAndHeldUntilItGoes)
{
    // The first claim finds image1.jpg taken, so the same name is claimed again and succeeds.
    services.takenClaims = 1;
    {
        const ClaimedName name = ClaimWindowName(services, {u"title", false, false, u"", u".jpg"});
        EXPECT_EQ(name.Name(), u"image1.jpg");
        EXPECT_EQ(services.claimedNew, (std::vector<String>{u"image1.jpg", u"image1.jpg"}));
        EXPECT_TRUE(services.released.empty());
    }
    // The name is released only when the ClaimedName leaves its scope.
    EXPECT_EQ(services.released, std::vector<String>{u"image1.jpg"});

    // A title name is no numbered one: nothing to claim on disk.
    services.claimedNew.clear();
    const ClaimedName titled = ClaimWindowName(services, {u"a:b", true, false, u"", u".webp"});
    // The colon in the title becomes an underscore.
    EXPECT_EQ(titled.Name(), u"a_b.webp");
    EXPECT_TRUE(services.claimedNew.empty());
}

TEST_F(DownloadSteps, SavePictureWritesTheClaimedNameAndAFailedSaveStillReleasesIt)
{
    const std::string picture = test::MakeJpeg(8, 8);
    const Bytes bytes(picture.begin(), picture.end());
    {
        // ClaimFileName here just takes the chooser's name.
        const ClaimedName name = ClaimName(services, [] { return String(u"own.jpg"); });
        const SavedPicture saved = SavePicture(services, bytes, name);
        EXPECT_EQ(saved.file, u"own.jpg");
        EXPECT_EQ(saved.bytes, picture.size());
    }
    // The file stays on disk after its name is released.
    EXPECT_EQ(test::ReadWholeFile(roots.CurrentFolder() + "/own.jpg"), picture);

    // The save now throws EInOutError; the name is still released as the block unwinds, so both
    // names appear in claim order.
    services.saveFails = true;
    EXPECT_THROW(
        {
            const ClaimedName name = ClaimName(services, [] { return String(u"full.jpg"); });
            SavePicture(services, bytes, name);
        },
        EInOutError);
    EXPECT_EQ(services.released, (std::vector<String>{u"own.jpg", u"full.jpg"}));
}

}  // namespace
}  // namespace quillane

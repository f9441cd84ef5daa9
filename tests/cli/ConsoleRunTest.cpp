// quillane-get's runs in process: its composition of the Download command's
// steps, its JSON object and its archive, over the stand-in.
#include "cli/run/Batch.h"
#include "cli/run/ConsoleDownload.h"
#include "cli/run/DownloadArchive.h"
#include "cli/run/LinkPlan.h"

#include "platform/Errors.h"
#include "platform/Paths.h"

#include "support/CapturedRun.h"
#include "support/SaveSettings.h"
#include "support/FakeServices.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace quillane {
namespace {

using test::FakeServices;
using test::HttpsStandIn;
using test::StandInResponse;

constexpr char kId[] = "aqz-KE-bpKQ";

// A picture's path on the picture host.
std::string Vi(const std::string& file)
{
    return "/vi/" + std::string(kId) + "/" + file;
}

// A path as JSON writes it: each backslash of a Windows path doubled.
std::string JsonPath(const std::string& path)
{
    std::string json;
    for (char c : path) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

OutputTemplate Template(const std::string& text)
{
    OutputTemplate out;
    EXPECT_EQ(OutputTemplate::Read(text, out), std::nullopt);
    return out;
}

using test::Save;
using test::SetSize;

// The video service as the stand-in plays it: one video, "Sized", whose
// og:image is a picture of its own, whose sizes but sd are missing.
class QuillaneGetInProcess : public test::InProcessRun {
protected:
    void SetUp() override
    {
        InProcessRun::SetUp();
        ogPicture = test::MakeJpeg(40, 30);
        sdPicture = test::MakeJpeg(64, 48);
        server.ServeBytes(Vi("og.jpg"), ogPicture);
        server.ServeBytes(Vi("sddefault.jpg"), sdPicture);
        for (const char* file : {"maxresdefault", "hqdefault", "mqdefault", "default"}) {
            StandInResponse missing;
            missing.statusLine = "HTTP/1.1 404 Not Found";
            missing.body = test::MakeJpeg(12, 9);
            server.Serve(Vi(std::string(file) + ".jpg"), missing);
        }
        ServeWatchPage("<meta property=\"og:title\" content=\"Sized\"><meta property=\"og:image\" content=\"" +
                       server.Origin() + Vi("og.jpg") + "\">");
    }
    void ServeWatchPage(const std::string& html)
    {
        server.ServePage("/watch?v=" + std::string(kId), html);
        server.ServePage("/video", html);
    }

    // The request-targets the stand-in was asked for, in order.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const std::string& request : server.RawRequests()) {
            const std::size_t start = request.find(' ') + 1;
            targets.push_back(request.substr(start, request.find(' ', start) - start));
        }
        return targets;
    }

    std::string ogPicture, sdPicture;
};

struct PlanRow {
    const char* name;
    std::function<void(RunSettings&)> options;
    // The link: the video's id, or a path of the stand-in that names none.
    std::string link;
    std::vector<std::string> requests;
    // The file saved in the current folder and the picture it holds ("og" or
    // "sd"), or the failure told.
    std::string file;
    std::string picture;
    std::string failure;
};

void PrintTo(const PlanRow& row, std::ostream* os)
{
    *os << row.name;
}

class ConsolePlans : public QuillaneGetInProcess, public ::testing::WithParamInterface<PlanRow> {};

TEST_P(ConsolePlans, FetchWhatThePlanNeedsAndSaveItsPicture)
{
    const PlanRow& row = GetParam();
    if (row.options) row.options(settings);
    const std::string link = row.link == kId ? row.link : server.Origin() + row.link;
    const int failures = Run({link});

    EXPECT_EQ(Targets(), row.requests);
    if (row.failure.empty()) {
        EXPECT_EQ(failures, 0) << errText;
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(row.file)), row.picture == "og" ? ogPicture : sdPicture);
        EXPECT_EQ(outText.substr(outText.rfind('\n', outText.size() - 2) + 1),
                  FullHostPath(Utf8ToString(row.file)) + "\n");
    } else {
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(errText, "quillane-get: " + link + ": " + row.failure + "\n");
        if (row.requests.empty()) {
            EXPECT_EQ(services.clientsMade, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsolePlans,
    ::testing::Values(
        PlanRow{"OgImageReadsTheWatchPage", nullptr, kId, {"/watch?v=" + std::string(kId), Vi("og.jpg")},
                "image1.jpg", "og", ""},
        PlanRow{"ALinkWithoutAnIdIsFetchedAsGiven", nullptr, "/video", {"/video", Vi("og.jpg")},
                "image1.jpg", "og", ""},
        PlanRow{"ASizeWithoutATitleReadsNoPage", [](RunSettings& s) { SetSize(s, "sd"); }, kId,
                {Vi("sddefault.jpg")}, "image1.jpg", "sd", ""},
        PlanRow{"BestWithoutATitleTriesTheSizesInOrder", [](RunSettings& s) { SetSize(s, "best"); }, kId,
                {Vi("maxresdefault.jpg"), Vi("hq720.jpg"), Vi("sddefault.jpg")}, "image1.jpg", "sd", ""},
        PlanRow{"BestWithATitleReadsThePage",
                [](RunSettings& s) {
                    SetSize(s, "best");
                    Save(s).naming = TitleNames{};
                },
                kId,
                {"/watch?v=" + std::string(kId), Vi("maxresdefault.jpg"), Vi("hq720.jpg"), Vi("sddefault.jpg")},
                "Sized.jpg", "sd", ""},
        PlanRow{"ATemplatesTitleReadsThePage",
                [](RunSettings& s) {
                    SetSize(s, "sd");
                    Save(s).naming = TemplateNames{Template("%(title)s-%(id)s.%(ext)s")};
                },
                kId, {"/watch?v=" + std::string(kId), Vi("sddefault.jpg")},
                "Sized-" + std::string(kId) + ".jpg", "sd", ""},
        PlanRow{"AnOnlySizeMissingFailsTheLink", [](RunSettings& s) { SetSize(s, "hq"); }, kId,
                {Vi("hqdefault.jpg")}, "", "", "HTTP/1.1 404 Not Found"},
        PlanRow{"AnIdFieldWithoutAnIdFailsBeforeAnyRequest",
                [](RunSettings& s) { Save(s).naming = TemplateNames{Template("%(id)s.%(ext)s")}; }, "/video", {}, "", "",
                "no video id in the link"},
        PlanRow{"ASizeWithoutAnIdFailsBeforeAnyRequest", [](RunSettings& s) { SetSize(s, "best"); }, "/video", {}, "",
                "", "no video id in the link"}),
    [](const ::testing::TestParamInfo<PlanRow>& info) { return std::string(info.param.name); });

TEST_F(QuillaneGetInProcess, TheJsonObjectTellsThePlanAndWhatTheRunFound)
{
    settings.shape.json = true;
    SetSize(settings, "best");
    ASSERT_EQ(Run({kId}), 0) << errText;
    EXPECT_EQ(outText, "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId +
                           "\",\"page\":null,\"playlist\":null,\"playlist_index\":null,\"size\":\"sd\",\"ok\":true,\"file\":\"" +
                           JsonPath(FullHostPath(u"image1.jpg")) + "\",\"title\":null,\"thumbnail_link\":\"" + server.Origin() +
                           Vi("sddefault.jpg") + "\",\"bytes\":" + std::to_string(sdPicture.size()) +
                           ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}\n");

    // A failure before the save: the size tried last, no file, the title read.
    SetSize(settings, "hq");
    Save(settings).naming = TitleNames{};
    ASSERT_EQ(Run({kId}), 1);
    EXPECT_EQ(outText, "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId + "\",\"page\":\"https://" + Host() +
                           "/watch?v=" + kId + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"hq\",\"ok\":false,\"file\":null,\"title\":\"Sized\"," +
                           "\"thumbnail_link\":\"" + server.Origin() + Vi("hqdefault.jpg") +
                           "\",\"bytes\":null,\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":\"HTTP/1.1 404 Not Found\"}\n");
}

TEST_F(QuillaneGetInProcess, TheArchiveSkipsAVideoItRecordedWithoutARequest)
{
    // Named as a user names it, in the current folder: on Windows the
    // sandbox's roots would also take in a host path below the temporary
    // folder, which lies in the account's home there.
    settings.archive = "archive.txt";
    ASSERT_EQ(Run({kId}), 0) << errText;
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("archive.txt")), "youtube " + std::string(kId) + "\n");
    const std::size_t requests = server.RequestCount();

    EXPECT_EQ(Run({kId}), 0);
    EXPECT_EQ(outText, "Skipped: youtube " + std::string(kId) + " is in the archive\n");
    EXPECT_EQ(server.RequestCount(), requests);
    EXPECT_FALSE(test::HostFileExists(InCurrentFolder("image2.jpg")));
}

// Each link of a video whose line the archive cannot take saves it and fails:
// none is told that the archive holds it.
TEST_F(QuillaneGetInProcess, AVideoTheArchiveCouldNotRecordIsNotSkippedLater)
{
    // Read as an empty archive (its folder is missing too), and never written.
    settings.archive = "missing/archive.txt";
    EXPECT_EQ(Run({kId, kId}), 2);
    EXPECT_EQ(outText.find("in the archive"), std::string::npos) << outText;
    EXPECT_NE(errText.find("cannot write missing"), errText.rfind("cannot write missing")) << errText;
    EXPECT_TRUE(test::HostFileExists(InCurrentFolder("image2.jpg")));
}

// A save that keeps the picture in memory: nothing lands on disk.
class MemorySaves : public FakeServices {
public:
    using FakeServices::FakeServices;
    std::vector<std::string> saved;
    void SaveToFile(const Bytes& bytes, const String&) override { saved.emplace_back(bytes.begin(), bytes.end()); }
};

class ConsoleSteps : public QuillaneGetInProcess {
protected:
    ConsoleRun RunOne(const LinkPlan& plan, Services& with,
                                const std::function<String(const PictureToName&)>& fileName = nullptr)
    {
        return RunLink(plan, std::get<SaveMode>(settings.mode), with, fileName, {}, nullptr, nullptr);
    }
    LinkPlan Plan() const { return PlanLink(kId, settings, Utf8ToString(Host())); }

    MemorySaves memory{test::StandInSettings(), Utf8ToString("localhost:" + std::to_string(server.Port()))};
};

TEST_F(ConsoleSteps, TheLinesAreHeldInOrderWithTheLinkShownBeforeTheFetch)
{
    Save(settings).showLink = true;
    const ConsoleRun run = RunOne(Plan(), services);
    ASSERT_TRUE(run.succeeded) << run.failure;
    EXPECT_EQ(run.heldLines, "Currently: Attempting to acess link\nThumbnail Link: " + server.Origin() + Vi("og.jpg") +
                                 "\nobtaining file name\nAttempting Download\n"
                                 "Currently: Finished Download Sucessfully\n");
    EXPECT_EQ(run.outcome.file, u"image1.jpg");
    EXPECT_EQ(run.outcome.title, PageTitle(u"Sized"));
}

TEST_F(ConsoleSteps, OfSeveralSizesTheLinkShownIsTheOneAnswered)
{
    Save(settings).showLink = true;
    SetSize(settings, "best");
    const ConsoleRun run = RunOne(Plan(), services);
    ASSERT_TRUE(run.succeeded) << run.failure;
    EXPECT_EQ(run.heldLines, "Currently: Attempting to acess link\nobtaining file name\nAttempting Download\n"
                             "Thumbnail Link: " + server.Origin() + Vi("sddefault.jpg") +
                                 "\nCurrently: Finished Download Sucessfully\n");
}

TEST_F(ConsoleSteps, TheSavedPictureIsCheckedFromItsBytesNeverReadBack)
{
    // Nothing on disk to read: the run still knows what it saved.
    const ConsoleRun run = RunOne(Plan(), memory);
    EXPECT_TRUE(run.succeeded) << run.failure;
    EXPECT_EQ(memory.saved, std::vector<std::string>{ogPicture});
    EXPECT_FALSE(test::HostFileExists(InCurrentFolder("image1.jpg")));

    // A PNG saved under the window's .jpg name is no JPEG.
    server.ServeBytes(Vi("og.jpg"), test::MakePng(8, 8), "image/png");
    const ConsoleRun png = RunOne(Plan(), memory);
    EXPECT_FALSE(png.succeeded);
    EXPECT_EQ(png.outcome.file, u"image1.jpg");
    EXPECT_EQ(png.failure, "JPEG error #53");

    // Under a name of the user's own the bytes tell the kind: a PNG is a picture.
    const ConsoleRun own = RunOne(Plan(), memory, [](const PictureToName&) { return String(u"own.png"); });
    EXPECT_TRUE(own.succeeded) << own.failure;
    EXPECT_EQ(own.outcome.file, u"own.png");
}

struct FailureRow {
    const char* name;
    std::string page;  // the watch page's head; {{origin}} its origin
    std::string size;
    std::string failure;
};

void PrintTo(const FailureRow& row, std::ostream* os)
{
    *os << row.name;
}

class ConsoleFailures : public ConsoleSteps, public ::testing::WithParamInterface<FailureRow> {};

TEST_P(ConsoleFailures, SayWhyTheRunFailed)
{
    std::string page = GetParam().page;
    if (const std::size_t at = page.find("{{origin}}"); at != std::string::npos)
        page.replace(at, 10, server.Origin());
    ServeWatchPage(page);
    if (!GetParam().size.empty()) {
        SetSize(settings, GetParam().size);
        Save(settings).naming = TitleNames{};
    }
    const ConsoleRun run = RunOne(Plan(), services);
    EXPECT_FALSE(run.succeeded);
    EXPECT_EQ(run.failure, GetParam().failure);
    EXPECT_EQ(run.heldLines.substr(run.heldLines.rfind('\n', run.heldLines.size() - 2) + 1),
              "Currently: Stopped due to error\n");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConsoleFailures,
    ::testing::Values(
        FailureRow{"APageWithoutOgImage", "<html>consent</html>", "",
                   "the page has no og:image (a consent page, an unavailable video, or not a watch page)"},
        FailureRow{"AnEmptyOgImage", "<meta property=\"og:image\" content=\"\">", "", "the page's og:image is empty"},
        FailureRow{"AMissingPicture", "<meta property=\"og:image\" content=\"{{origin}}/vi/aqz-KE-bpKQ/hqdefault.jpg\">",
                   "", "HTTP/1.1 404 Not Found"},
        // The picture is the size's, not the page's: a page without og:image says nothing.
        FailureRow{"AMissingSizeOnAPageWithoutOgImage", "<html>consent</html>", "hq", "HTTP/1.1 404 Not Found"}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string(info.param.name); });


}  // namespace
}  // namespace quillane

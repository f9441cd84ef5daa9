// quillane-get's runs in process: its plans, its composition of the Download
// command's steps, its JSON object and its archive, over the stand-in.
#include "cli/Batch.h"
#include "cli/ConsoleDownload.h"
#include "cli/DownloadArchive.h"
#include "cli/LinkPlan.h"
#include "cli/ThumbnailList.h"

#include "platform/Errors.h"
#include "platform/Paths.h"

#include "support/CapturedRun.h"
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

// The run's save mode, the one a run's settings start in.
SaveMode& Save(RunSettings& settings)
{
    return std::get<SaveMode>(settings.mode);
}

// --size NAME: a size of the host, or "best".
void SetSize(RunSettings& settings, const std::string& name)
{
    if (name == "best")
        Save(settings).picture = BestPicture{};
    else
        Save(settings).picture = SizePicture{*FindThumbnailSize(name)};
}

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
    DownloadArchive archive("archive.txt");
    Save(settings).archive = &archive;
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
    DownloadArchive archive("archive.txt");
    std::filesystem::create_directory(test::FsPath(InCurrentFolder("archive.txt")));  // no file opens there
    Save(settings).archive = &archive;
    EXPECT_EQ(Run({kId, kId}), 2);
    EXPECT_EQ(outText.find("in the archive"), std::string::npos) << outText;
    EXPECT_NE(errText.find("cannot write archive.txt"), errText.rfind("cannot write archive.txt")) << errText;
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
    EXPECT_EQ(run.outcome.title, u"Sized");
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


// What a plan tries follows the mode and the picture alone: the listing every
// size in its format and no page, whatever the host's name.
TEST(LinkPlans, TheListingTriesEverySizeInItsFormatWithoutThePage)
{
    RunSettings settings;
    settings.mode = ListMode{PictureFormat::Webp};
    const LinkPlan plan = PlanLink(kId, settings, u"pictures.example:8443");
    EXPECT_EQ(plan.failure, std::nullopt);
    EXPECT_FALSE(plan.readPage);
    EXPECT_EQ(plan.page, std::nullopt);
    ASSERT_EQ(plan.pictures.size(), ThumbnailSizes().size());
    EXPECT_EQ(plan.pictures.front(), u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/maxresdefault.webp");
    EXPECT_EQ(plan.pictures.back(), u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/oardefault.webp");
    EXPECT_EQ(plan.extension, u".webp");

    // One size with the window's title name reads the page for the title.
    settings.mode = SaveMode{.picture = SizePicture{*FindThumbnailSize("mq")}, .naming = TitleNames{}};
    const LinkPlan titled = PlanLink(kId, settings, u"i.ytimg.com");
    EXPECT_TRUE(titled.readPage);
    EXPECT_EQ(titled.page, "https://www.youtube.com/watch?v=" + std::string(kId));
    EXPECT_EQ(titled.pictures, std::vector<String>{u"https://i.ytimg.com/vi/" + Utf8ToString(kId) + u"/mqdefault.jpg"});
    EXPECT_EQ(titled.extension, u".jpg");
}


// The pictures a plan tries, in order, by the mode, the link's form and the
// kind a listing tells; each named for %(size)s by the host's file name.
struct OrderRow {
    const char* name;
    std::string link;
    std::function<void(RunSettings&)> options;
    VideoKind listed;
    // The pictures' paths on the host, in order.
    std::vector<std::string> paths;
    // The --size name of the first, as JSON tells it.
    std::string firstName;
};

void PrintTo(const OrderRow& row, std::ostream* os)
{
    *os << row.name;
}

class LinkPlanOrders : public ::testing::TestWithParam<OrderRow> {};

TEST_P(LinkPlanOrders, TryThePicturesOfTheKindInOrder)
{
    const OrderRow& row = GetParam();
    RunSettings settings;
    row.options(settings);
    const LinkPlan plan = PlanLink(row.link, settings, u"i.ytimg.com", row.listed);
    ASSERT_EQ(plan.failure, std::nullopt);
    EXPECT_EQ(plan.id, kId);
    std::vector<std::string> paths;
    for (const String& picture : plan.pictures) paths.push_back(StringToUtf8(picture).substr(std::strlen("https://i.ytimg.com")));
    EXPECT_EQ(paths, row.paths);
    ASSERT_FALSE(plan.pictures.empty());
    EXPECT_EQ(SizeName(plan, plan.pictures.front()), row.firstName);
    for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
        const std::string& path = row.paths[i];
        const std::size_t slash = path.rfind('/') + 1;
        EXPECT_EQ(SizeFileName(plan, plan.pictures[i]), Utf8ToString(path.substr(slash, path.rfind('.') - slash)))
            << path;
    }
}

std::vector<std::string> Paths(const std::string& folder, std::vector<std::string> files)
{
    for (std::string& file : files) file = "/" + folder + "/" + kId + "/" + file;
    return files;
}

void Best(RunSettings& settings)
{
    SetSize(settings, "best");
}

void BestWebp(RunSettings& settings)
{
    Save(settings).picture = BestPicture{PictureFormat::Webp};
}

void List(RunSettings& settings)
{
    settings.mode = ListMode{PictureFormat::Jpeg};
}

const std::string kShortsLink = "https://www.youtube.com/shorts/" + std::string(kId);
const std::vector<std::string> kBest = {"maxresdefault.jpg", "hq720.jpg",   "sddefault.jpg",
                                        "hqdefault.jpg",     "mqdefault.jpg", "default.jpg"};
const std::vector<std::string> kLive = {"maxresdefault_live.jpg", "sddefault_live.jpg", "hqdefault_live.jpg",
                                        "mqdefault_live.jpg", "default_live.jpg"};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LinkPlanOrders,
    ::testing::Values(
        OrderRow{"BestOfAVideo", kId, Best, VideoKind::Video, Paths("vi", kBest), "maxres"},
        OrderRow{"BestOfAWatchLink", "https://www.youtube.com/watch?v=" + std::string(kId), Best, VideoKind::Video,
                 Paths("vi", kBest), "maxres"},
        OrderRow{"BestOfAShortsLinkTriesOarFirst", kShortsLink, Best, VideoKind::Video,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"BestOfAListedShortTriesOarFirst", kId, Best, VideoKind::Short,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"BestOfAShortsLinkAsWebp", kShortsLink, BestWebp, VideoKind::Video,
                 Paths("vi_webp", {"oardefault.webp", "maxresdefault.webp", "hq720.webp", "sddefault.webp",
                                   "hqdefault.webp", "mqdefault.webp", "default.webp"}),
                 "oar"},
        OrderRow{"BestOfALiveVideoTriesTheLivePicturesFirst", kId, Best, VideoKind::Live,
                 Paths("vi", Joined(kLive, kBest)), "maxres_live"},
        OrderRow{"BestOfALiveVideoNamedByAShortsLink", kShortsLink, Best, VideoKind::Live,
                 Paths("vi", Joined(kLive, kBest)), "maxres_live"},
        OrderRow{"Hq720BySize", kId, [](RunSettings& s) { SetSize(s, "hq720"); }, VideoKind::Video,
                 Paths("vi", {"hq720.jpg"}), "hq720"},
        OrderRow{"Hq720AsWebp", kId,
                 [](RunSettings& s) { Save(s).picture = SizePicture{*FindThumbnailSize("hq720"), PictureFormat::Webp}; },
                 VideoKind::Video, Paths("vi_webp", {"hq720.webp"}), "hq720"},
        OrderRow{"OarBySize", kId, [](RunSettings& s) { SetSize(s, "oar"); }, VideoKind::Video,
                 Paths("vi", {"oardefault.jpg"}), "oar"},
        OrderRow{"OarAsWebp", kId,
                 [](RunSettings& s) { Save(s).picture = SizePicture{*FindThumbnailSize("oar"), PictureFormat::Webp}; },
                 VideoKind::Video, Paths("vi_webp", {"oardefault.webp"}), "oar"},
        OrderRow{"OneSizeOfAShortsLinkIsThatSizeAlone", kShortsLink, [](RunSettings& s) { SetSize(s, "hq"); },
                 VideoKind::Video, Paths("vi", {"hqdefault.jpg"}), "hq"},
        OrderRow{"ListingOfAVideoTellsEverySizeOarLast", kId, List, VideoKind::Video,
                 Paths("vi", Joined(kBest, {"oardefault.jpg"})), "maxres"},
        OrderRow{"ListingOfAShortsLinkTellsOarFirst", kShortsLink, List, VideoKind::Video,
                 Paths("vi", Joined({"oardefault.jpg"}, kBest)), "oar"},
        OrderRow{"ListingOfALiveVideoTellsTheLivePicturesFirst", kId, List, VideoKind::Live,
                 Paths("vi", Joined(kLive, Joined(kBest, {"oardefault.jpg"}))), "maxres_live"}),
    [](const ::testing::TestParamInfo<OrderRow>& info) { return std::string(info.param.name); });

// The function the plan takes best's pictures from, for each kind, on any host.
TEST(PicturesToTry, AreBestSizesOnTheHostInTheFormat)
{
    for (VideoKind kind : {VideoKind::Video, VideoKind::Short, VideoKind::Live}) {
        const std::vector<ThumbnailPicture> pictures =
            PicturesToTry(u"pictures.example:8443", kId, kind, PictureFormat::Webp);
        const std::vector<ThumbnailSize> sizes = BestSizes(kind);
        ASSERT_EQ(pictures.size(), sizes.size());
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            EXPECT_STREQ(pictures[i].size.name, sizes[i].name);
            EXPECT_EQ(pictures[i].link, u"https://pictures.example:8443/vi_webp/" + Utf8ToString(kId) + u"/" +
                                            Utf8ToString(sizes[i].file) + u".webp");
        }
    }
    // As a live page's og:image names its picture.
    EXPECT_EQ(PicturesToTry(u"i.ytimg.com", "5qap5aO4i9A", VideoKind::Live, PictureFormat::Jpeg).front().link,
              u"https://i.ytimg.com/vi/5qap5aO4i9A/maxresdefault_live.jpg");
}

// A live video's listing: its longer names widen the name column for every
// row, so the columns still line up.
TEST(ThumbnailLines, ALiveVideosNamesWidenTheNameColumn)
{
    RunSettings settings;
    settings.mode = ListMode{PictureFormat::Jpeg};
    const LinkPlan plan = PlanLink(kId, settings, u"i.ytimg.com", VideoKind::Live);
    std::vector<ThumbnailAnswer> answers;
    for (std::size_t i = 0; i < plan.sizes.size(); ++i) {
        ThumbnailAnswer answer;
        answer.size = plan.sizes[i];
        answer.link = StringToUtf8(plan.pictures[i]);
        answer.status = i == 0 ? 200 : 404;
        if (i == 0) {
            answer.bytes = 1234;
            answer.pixels = PixelSize{1280, 720};
        }
        answers.push_back(answer);
    }
    const std::string lines = ThumbnailLines(plan, answers);
    const std::string vi = "https://i.ytimg.com/vi/" + std::string(kId) + "/";
    EXPECT_NE(lines.find("\n  maxres_live  200       1234   1280x720  " + vi + "maxresdefault_live.jpg\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\n  default_live 404          -          -  " + vi + "default_live.jpg\n"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("\n  hq720        404          -          -  " + vi + "hq720.jpg\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("\n  oar          404          -          -  " + vi + "oardefault.jpg\n"), std::string::npos)
        << lines;
}

}  // namespace
}  // namespace quillane

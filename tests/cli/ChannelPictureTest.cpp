// quillane-get --size avatar, --size banner and --list-thumbnails of a
// channel's link, whole runs in process: the page host and the picture hosts
// each played by a stand-in, the picture hosts reached under their own names
// through the client's routes.

#include "cli/QuillaneGet.h"

#include "platform/Paths.h"
#include "platform/Text.h"

#include "support/CapturedRun.h"
#include "support/CapturedStream.h"
#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace quillane {
namespace {

using test::ChannelHeaderForm;
using test::FixtureChannel;
using test::HttpsStandIn;
using test::StandInResponse;

const std::string kLink = "https://www.youtube.com/@harbour";
const std::string kChannelId = "UCharbourL1ghts_aBcDeF9w";
// The page's largest avatar and its picture as uploaded, and the banner's.
const std::string kAvatar900 = "/ytc/hl=s900-c-k-c0x00ffffff-no-rj";
const std::string kAvatarUpload = "/ytc/hl=s0";
const std::string kBanner2560 = "/bn=w2560-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj";
const std::string kBannerUpload = "/bn=s0";
const std::string kUserContent = "https://yt3.googleusercontent.com";

// A run's lines on the output, the saved file's path last.
const std::vector<std::string> kStages = {"Currently: Attempting to acess link", "obtaining file name",
                                          "Attempting Download", "Currently: Finished Download Sucessfully"};

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// A channel's page as its tab /@harbour/videos sends it, with a video and a
// token after it that no picture run needs.
FixtureChannel Harbour()
{
    FixtureChannel channel;
    channel.name = "Harbour & Lights";
    channel.channelId = kChannelId;
    channel.metadataAvatar = {{kUserContent + kAvatar900, 900, 900}};
    channel.avatar = {{kUserContent + "/ytc/hl=s72-c-k-c0x00ffffff-no-rj", 72, 72},
                      {kUserContent + "/ytc/hl=s160-c-k-c0x00ffffff-no-rj", 160, 160}};
    // The smaller first, as pages have it: the largest is chosen by its size.
    channel.banner = {{kUserContent + "/bn=w1060-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj", 1060, 175},
                      {kUserContent + kBanner2560, 2560, 424}};
    return channel;
}

StandInResponse Answer(const std::string& statusLine, const std::string& body, const std::string& type)
{
    StandInResponse r;
    r.statusLine = statusLine;
    r.headers = {{"Content-Type", type}};
    r.body = body;
    return r;
}

class ChannelPictures : public test::InProcessRun {
protected:
    void SetUp() override
    {
        InProcessRun::SetUp();
        for (const char* host : {"yt3.googleusercontent.com", "yt3.ggpht.com"})
            services.httpSettings.routes.push_back({host, "127.0.0.1", pictureHost.Port()});
        ServeChannel("/@harbour/videos", Harbour());
        pictureHost.ServeBytes(kAvatarUpload, avatarUpload, "image/png");
        pictureHost.ServeBytes(kBannerUpload, bannerUpload);
        pictureHost.ServeBytes(kBanner2560, banner2560, "image/webp");
        // Every other size is a cropped picture of its own: a wrong pick shows.
        pictureHost.ServeOthers([cropped = cropped](const std::string&) {
            return std::optional(Answer("HTTP/1.1 200 OK", cropped, "image/jpeg"));
        });
    }
    void ServeChannel(const std::string& target, const FixtureChannel& channel)
    {
        server.ServePage(target, test::ChannelPageWithPictures(channel, {{"aaaaaaaaaaa", "A video"}}, "MORE"));
        test::ServeContinuations(server, {{"MORE", test::ContinuationAnswer({{"bbbbbbbbbbb", "B"}}, "", true)}});
    }

    // RunQuillaneGet with `args`, the page stand-in as the page host, no retries.
    RunResult RunGet(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--page-host", Host(), "--retries", "0"});
        test::CapturedStream in(roots.Root() / "in.txt"), out(roots.Root() / "out.txt"), err(roots.Root() / "err.txt");
        RunResult r;
        r.status = RunQuillaneGet(args, in.File(), out.File(), err.File(), services);
        r.out = out.Text();
        r.err = err.Text();
        return r;
    }

    // Each request's method and target, and its Host line.
    static std::vector<std::string> Asked(const HttpsStandIn& on)
    {
        std::vector<std::string> asked;
        for (const std::vector<std::string>& head : on.RequestHeadLines())
            asked.push_back(head.at(0).substr(0, head.at(0).rfind(' ')) + " | " + head.at(1));
        return asked;
    }
    std::string PageAsked(const std::string& target) const { return "GET " + target + " | Host: " + Host(); }
    static std::string PictureAsked(const std::string& target, const std::string& host = "yt3.googleusercontent.com")
    {
        return "GET " + target + " | Host: " + host;
    }

    // A saved file's path as the program prints it; `name` in Windows' form.
    static std::string Printed(const std::string& name) { return FullHostPath(Utf8ToString(name)); }
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(test::FsPath(roots.CurrentFolder())))
            names.insert(test::HostString(entry.path().filename()));
        return names;
    }
    static std::vector<std::string> SavedLines(const std::string& file)
    {
        std::vector<std::string> lines = kStages;
        lines.push_back(Printed(file));
        return lines;
    }

    HttpsStandIn pictureHost{HttpsStandIn::Options{.certificate = HttpsStandIn::Certificate::PictureHost}};
    const std::string avatarUpload = test::MakePng(40, 40);
    const std::string bannerUpload = test::MakeJpeg(64, 16);
    const std::string banner2560 = test::MakeWebpHeader(2560, 424, test::WebpChunk::Lossy);
    const std::string cropped = test::MakeJpeg(30, 30);
};

TEST_F(ChannelPictures, TheAvatarIsSavedAsUploadedUnderItsOwnKindFromOnePage)
{
    // The numbers are counted per extension: a JPEG's does not count.
    test::WriteWholeFile(InCurrentFolder("image1.png"), "taken");
    test::WriteWholeFile(InCurrentFolder("image2.jpg"), "another kind");
    const RunResult r = RunGet({"--size", "avatar", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::Lines(r.out), SavedLines("image2.png"));
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image2.png")), avatarUpload);
    EXPECT_EQ(Entries(), (std::set<std::string>{"image1.png", "image2.jpg", "image2.png"}));
    // One page, none of its videos nor its continuation; the picture as
    // uploaded alone, under its host's name.
    EXPECT_EQ(Asked(server), std::vector<std::string>{PageAsked("/@harbour/videos")});
    EXPECT_EQ(Asked(pictureHost), std::vector<std::string>{PictureAsked(kAvatarUpload)});
}

// What the banner as uploaded is answered with: any 4xx moves on to the
// largest size the page names, told on the error output; any other failure
// is the link's.
struct UploadRow {
    const char* name;
    const char* uploadAnswer;
    const char* largestAnswer;  // nullptr: the largest is served
    int status;
    std::string error;  // after "quillane-get: LINK: "
};

void PrintTo(const UploadRow& row, std::ostream* os) { *os << row.name; }

class BannerAsUploaded : public ChannelPictures, public ::testing::WithParamInterface<UploadRow> {};

TEST_P(BannerAsUploaded, MovesOnToTheLargestOnlyPastARefusal)
{
    const UploadRow& row = GetParam();
    pictureHost.Serve(kBannerUpload, Answer(row.uploadAnswer, "<html>refused</html>", "text/html"));
    if (row.largestAnswer) pictureHost.Serve(kBanner2560, Answer(row.largestAnswer, "<html>gone</html>", "text/html"));
    const RunResult r = RunGet({"--size", "banner", kLink});
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.err, "quillane-get: " + kLink + ": " + row.error + "\n");
    const bool movesOn = std::string(row.uploadAnswer).find(" 4") != std::string::npos;
    std::vector<std::string> asked = {PictureAsked(kBannerUpload)};
    if (movesOn) asked.push_back(PictureAsked(kBanner2560));
    EXPECT_EQ(Asked(pictureHost), asked);
    if (row.status == 0) {
        EXPECT_EQ(test::Lines(r.out), SavedLines("image1.webp"));
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("image1.webp")), banner2560);
    }
    EXPECT_EQ(Entries().size(), row.status == 0 ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, BannerAsUploaded,
    ::testing::Values(
        UploadRow{"Forbidden", "HTTP/1.1 403 Forbidden", nullptr, 0,
                  "the banner as uploaded was refused (HTTP/1.1 403 Forbidden): saved the largest size its page "
                  "names, 2560x424"},
        UploadRow{"NotFound", "HTTP/1.1 404 Not Found", nullptr, 0,
                  "the banner as uploaded was refused (HTTP/1.1 404 Not Found): saved the largest size its page "
                  "names, 2560x424"},
        UploadRow{"TheLargestRefusedToo", "HTTP/1.1 403 Forbidden", "HTTP/1.1 410 Gone", 1, "HTTP/1.1 410 Gone"},
        UploadRow{"ServerError", "HTTP/1.1 500 Internal Server Error", nullptr, 1,
                  "HTTP/1.1 500 Internal Server Error"},
        UploadRow{"Unavailable", "HTTP/1.1 503 Service Unavailable", nullptr, 1, "HTTP/1.1 503 Service Unavailable"}),
    [](const auto& info) { return std::string(info.param.name); });

// The header of older pages names the channel and its pictures on the older
// host, some links without their scheme.
TEST_F(ChannelPictures, TheOlderHeadersAvatarIsSavedUnderTheChannelsName)
{
    FixtureChannel old;
    old.name = "Old Harbour";
    old.channelId = kChannelId;
    old.form = ChannelHeaderForm::C4Tabbed;
    old.metadata = false;
    old.avatar = {{"https://yt3.ggpht.com/ytc/old=s48-c-k-no-rj", 48, 48},
                  {"//yt3.ggpht.com/ytc/old=s176-c-k-no-rj", 176, 176}};
    ServeChannel("/channel/" + kChannelId + "/streams", old);
    const std::string upload = test::MakeJpeg(50, 50);
    pictureHost.ServeBytes("/ytc/old=s0", upload);

    const std::string link = "https://www.youtube.com/channel/" + kChannelId + "/streams";
    const RunResult r = RunGet({"--title-name", "--size", "avatar", link});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(test::Lines(r.out), SavedLines("Old Harbour.jpg"));
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Old Harbour.jpg")), upload);
    EXPECT_EQ(Asked(pictureHost), std::vector<std::string>{PictureAsked("/ytc/old=s0", "yt3.ggpht.com")});
}

// A page without the picture asked for fails in words, and asks for no picture.
struct MissingRow {
    const char* name;
    std::vector<test::FixturePicture> banner;
    std::string error;
};

void PrintTo(const MissingRow& row, std::ostream* os) { *os << row.name; }

class BannerNotOnThePage : public ChannelPictures, public ::testing::WithParamInterface<MissingRow> {};

TEST_P(BannerNotOnThePage, FailsTheLinkInWords)
{
    FixtureChannel channel = Harbour();
    channel.banner = GetParam().banner;
    ServeChannel("/@harbour/videos", channel);
    const RunResult r = RunGet({"--size", "banner", kLink});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + kLink + ": " + GetParam().error + "\n");
    EXPECT_EQ(pictureHost.RequestCount(), 0u);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // The page was read: its object names the channel it failed for.
    const RunResult json = RunGet({"--json", "--size", "banner", kLink});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out, "{\"link\":\"" + kLink + "\",\"id\":\"" + kChannelId + "\",\"page\":\"https://" + Host() +
                            "/@harbour/videos\",\"kind\":\"banner\",\"channel\":\"Harbour & Lights\",\"channel_id\":\"" +
                            kChannelId + "\",\"playlist\":null,\"playlist_index\":null,\"size\":null,\"as_uploaded\":null,"
                            "\"ok\":false,\"file\":null,\"title\":null,\"thumbnail_link\":null,\"bytes\":null,"
                            "\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":\"" + GetParam().error +
                            "\"}\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, BannerNotOnThePage,
    ::testing::Values(
        MissingRow{"NoneNamed", {},
                   "the channel's page names no banner: the channel has none, or shows it in a form this version "
                   "does not read"},
        MissingRow{"OnlyElsewhere", {{"https://example.com/bn=w2560", 2560, 424}},
                   "the channel's page names its banner on no picture host known here"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChannelPictures, TheTemplateNamesTheChannelAndItsPicture)
{
    RunResult r = RunGet({"--size", "avatar", "-o", "%(channel)s/%(size)s %(id)s [%(channel_id)s].%(ext)s", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string name = "Harbour & Lights\\avatar " + kChannelId + " [" + kChannelId + "].png";
    EXPECT_EQ(test::Lines(r.out), SavedLines(name));
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("Harbour & Lights/avatar " + kChannelId + " [" + kChannelId + "].png")),
              avatarUpload);

    r = RunGet({"--size", "banner", "-o", "%(size)s.%(ext)s", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("banner.jpg")), bannerUpload);
}

// A channel's pictures change under the same names: they are saved each
// time, and the archive never holds them.
TEST_F(ChannelPictures, TheArchiveNeitherSkipsNorRecordsAChannelsPicture)
{
    const std::string archive = "youtube dQw4w9WgXcQ\n";
    test::WriteWholeFile(InCurrentFolder("archive.txt"), archive);
    for (const char* file : {"image1.png", "image2.png"}) {
        const RunResult r = RunGet({"--download-archive", "archive.txt", "--size", "avatar", kLink});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(test::Lines(r.out), SavedLines(file));
        EXPECT_EQ(test::ReadWholeFile(InCurrentFolder(file)), avatarUpload);
    }
    EXPECT_EQ(test::ReadWholeFile(InCurrentFolder("archive.txt")), archive);
    EXPECT_EQ(pictureHost.RequestCount(), 2u);
}

// A path as JSON writes it: each backslash of a Windows path doubled.
std::string JsonPath(const std::string& path)
{
    std::string json;
    for (char c : path) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

TEST_F(ChannelPictures, JsonTellsTheChannelAndWhetherThePictureIsAsUploaded)
{
    // The fields before "size", the same for each kind but its name.
    const auto head = [this](const std::string& kind) {
        return "{\"link\":\"" + kLink + "\",\"id\":\"" + kChannelId + "\",\"page\":\"https://" + Host() +
               "/@harbour/videos\",\"kind\":\"" + kind + "\",\"channel\":\"Harbour & Lights\",\"channel_id\":\"" +
               kChannelId + "\",\"playlist\":null,\"playlist_index\":null,";
    };
    RunResult r = RunGet({"--json", "--size", "avatar", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, head("avatar") + "\"size\":\"avatar\",\"as_uploaded\":true,\"ok\":true,\"file\":\"" +
                         JsonPath(Printed("image1.png")) + "\",\"title\":\"Harbour &amp; Lights\",\"thumbnail_link\":\"" +
                         kUserContent + kAvatarUpload + "\",\"bytes\":" + std::to_string(avatarUpload.size()) +
                         ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}\n");

    pictureHost.Serve(kBannerUpload, Answer("HTTP/1.1 403 Forbidden", "", "text/html"));
    r = RunGet({"--json", "--size", "banner", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, head("banner") + "\"size\":\"banner\",\"as_uploaded\":false,\"ok\":true,\"file\":\"" +
                         JsonPath(Printed("image1.webp")) + "\",\"title\":\"Harbour &amp; Lights\",\"thumbnail_link\":\"" +
                         kUserContent + kBanner2560 + "\",\"bytes\":" + std::to_string(banner2560.size()) +
                         ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}\n");
    EXPECT_NE(r.err.find("the banner as uploaded was refused"), std::string::npos) << r.err;

    // Nothing saved: neither as uploaded nor not.
    pictureHost.Serve(kBannerUpload, Answer("HTTP/1.1 500 Internal Server Error", "", "text/html"));
    r = RunGet({"--json", "--size", "banner", kLink});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, head("banner") + "\"size\":\"banner\",\"as_uploaded\":null,\"ok\":false,\"file\":null,"
                                      "\"title\":\"Harbour &amp; Lights\",\"thumbnail_link\":\"" +
                         kUserContent + kBannerUpload +
                         "\",\"bytes\":null,\"skipped\":false,\"unavailable\":false,\"retries\":0,"
                         "\"error\":\"HTTP/1.1 500 Internal Server Error\"}\n");
}

// The listing asks for each picture as uploaded and tells the sizes the page
// names without asking for them, largest first; a refusal is told, not failed.
TEST_F(ChannelPictures, ListingTellsEachPictureAsUploadedThenTheSizesNamed)
{
    pictureHost.Serve(kBannerUpload, Answer("HTTP/1.1 403 Forbidden", "", "text/html"));
    RunResult r = RunGet({"--list-thumbnails", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string bytes = std::to_string(avatarUpload.size());
    EXPECT_EQ(test::Lines(r.out),
              (std::vector<std::string>{
                  kLink,
                  "  avatar   200  " + std::string(9 - bytes.size(), ' ') + bytes + "      40x40  " + kUserContent +
                      kAvatarUpload + "  (as uploaded)",
                  "  avatar   -            -    900x900  " + kUserContent + kAvatar900,
                  "  avatar   -            -    160x160  " + kUserContent + "/ytc/hl=s160-c-k-c0x00ffffff-no-rj",
                  "  avatar   -            -      72x72  " + kUserContent + "/ytc/hl=s72-c-k-c0x00ffffff-no-rj",
                  "  banner   403          -          -  " + kUserContent + kBannerUpload + "  (as uploaded)",
                  "  banner   -            -   2560x424  " + kUserContent + kBanner2560,
                  "  banner   -            -   1060x175  " + kUserContent +
                      "/bn=w1060-fcrop64=1,00005a57ffffa5a8-k-c0xffffffff-no-nd-rj",
              }));
    EXPECT_EQ(Asked(pictureHost), (std::vector<std::string>{PictureAsked(kAvatarUpload), PictureAsked(kBannerUpload)}));
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // A page without a banner says so; the JSON marks the picture as uploaded.
    FixtureChannel plain = Harbour();
    plain.banner.clear();
    plain.avatar.clear();
    ServeChannel("/@harbour/videos", plain);
    r = RunGet({"--list-thumbnails", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::Lines(r.out).back(), "  banner   none on the page");
    // A page without an avatar says so in the avatar's place, before the banner's rows.
    FixtureChannel bannerOnly = Harbour();
    bannerOnly.avatar.clear();
    bannerOnly.metadataAvatar.clear();
    ServeChannel("/@harbour/videos", bannerOnly);
    r = RunGet({"--list-thumbnails", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = test::Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[1], "  avatar   none on the page");
    EXPECT_TRUE(lines[2].starts_with("  banner   403  ")) << lines[2];
    ServeChannel("/@harbour/videos", plain);
    r = RunGet({"--list-thumbnails", "--json", kLink});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"link\":\"" + kLink + "\",\"id\":\"" + kChannelId +
                         "\",\"channel\":\"Harbour & Lights\",\"ok\":true,\"thumbnails\":["
                         "{\"size\":\"avatar\",\"link\":\"" + kUserContent + kAvatarUpload + "\",\"status\":200,\"bytes\":" +
                         bytes + ",\"width\":40,\"height\":40,\"as_uploaded\":true,\"error\":null},"
                         "{\"size\":\"avatar\",\"link\":\"" + kUserContent + kAvatar900 +
                         "\",\"status\":null,\"bytes\":null,\"width\":900,\"height\":900,\"as_uploaded\":false,\"error\":null}"
                         "],\"retries\":0,\"error\":null}\n");
}

}  // namespace
}  // namespace quillane

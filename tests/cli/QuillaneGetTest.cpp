// quillane-get as a user runs it: a real process against the HTTPS stand-in.

#include "support/ChildProgram.h"
#include "support/HttpsStandIn.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include "platform/NameLimit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace quillane {
namespace {

using RunResult = test::ProgramRun;

// What the program's lines end in, and what joins its folder and a name in
// the paths it prints: a Windows console program writes text with CRLF.
#ifdef _WIN32
const std::string kEol = "\r\n";
const std::string kSeparator = "\\";
#else
const std::string kEol = "\n";
const std::string kSeparator = "/";
#endif

// Runs quillane-get in `folder` with the arguments.
RunResult RunQuillaneGet(const std::string& folder, const std::vector<std::string>& args)
{
    return test::RunProgram(QUILLANE_GET_PATH, args, folder);
}

class QuillaneGet : public ::testing::Test {
protected:
    void SetUp() override
    {
        picture = test::MakeJpeg(32, 18);
        server.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
        server.ServePage("/watch?v=abc", "<meta property=\"og:title\" content=\"Clip\"><meta property=\"og:image\" content=\"" +
                                             server.Origin() + "/vi/abc/maxresdefault.jpg\">");
        test::WriteWholeFile(folder / ".ca.pem", test::HttpsStandIn::CaPem());
    }
    std::string Link() const { return server.Origin() + "/watch?v=abc"; }

    test::TempFolder folder;
    test::HttpsStandIn server;
    std::string picture;
};

TEST_F(QuillaneGet, SavesTheThumbnailAndPrintsThePathLast)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--ca-file", folder / ".ca.pem", Link()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Currently: Attempting to acess link" + kEol + "obtaining file name" + kEol + "Attempting Download" +
                         kEol + "Currently: Finished Download Sucessfully" + kEol + folder.Path() + kSeparator +
                         "image1.jpg" + kEol);
    EXPECT_EQ(r.err, "");  // no progress bar when the output is no terminal
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

TEST_F(QuillaneGet, TitleNameAndShowLink)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--title-name", "--show-link", "--ca-file=" + folder / ".ca.pem", Link()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Thumbnail Link: " + server.Origin() + "/vi/abc/maxresdefault.jpg" + kEol), std::string::npos)
        << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "Clip.jpg"), picture);
}

TEST_F(QuillaneGet, ExitsNonZeroWhenAnyLinkFails)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--ca-file", folder / ".ca.pem", Link(), server.Origin() + "/watch?v=gone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Currently: Stopped due to error" + kEol), std::string::npos);
    EXPECT_NE(r.err.find("quillane-get: " + server.Origin() + "/watch?v=gone: HTTP/1.1 404 Not Found"), std::string::npos)
        << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

TEST_F(QuillaneGet, UntrustedServerFailsWithoutTheAuthority)
{
    RunResult r = RunQuillaneGet(folder.Path(), {Link()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(test::HostFileExists(folder / "image1.jpg"));
    EXPECT_NE(r.err.find("quillane-get: " + Link() + ": "), std::string::npos) << r.err;
}

TEST_F(QuillaneGet, UsageErrors)
{
    EXPECT_EQ(RunQuillaneGet(folder.Path(), {}).status, 2);
    EXPECT_EQ(RunQuillaneGet(folder.Path(), {"--nope", Link()}).status, 2);
    RunResult help = RunQuillaneGet(folder.Path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quillane-get", 0), 0u);
    EXPECT_EQ(RunQuillaneGet(folder.Path(), {"--version"}).out, std::string("quillane-get ") + QUILLANE_VERSION + kEol);
}

TEST_F(QuillaneGet, CaFileIsUsedAsTheHostNamesIt)
{
    // A backslash is a plain character of a file name on Linux, and the
    // separator on Windows: either way the path reaches the file as typed.
#ifdef _WIN32
    std::filesystem::create_directory(test::FsPath(folder / "ca"));
#endif
    test::WriteWholeFile(folder / "ca\\roots.pem", test::HttpsStandIn::CaPem());
    RunResult r = RunQuillaneGet(folder.Path(), {"--ca-file", "ca\\roots.pem", Link()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

// Several videos from one stand-in: /watch?v=<id> links /vi/<id>/maxresdefault.jpg,
// each with a picture of its own.
class QuillaneGetBatch : public QuillaneGet {
protected:
    void AddVideo(const std::string& id, const std::string& title, std::chrono::milliseconds pictureDelay = {})
    {
        AddVideoTo(server, id, title, pictureDelay);
    }
    void AddVideoTo(test::HttpsStandIn& on, const std::string& id, const std::string& title,
                    std::chrono::milliseconds pictureDelay = {})
    {
        const std::string picturePath = "/vi/" + id + "/maxresdefault.jpg";
        test::StandInResponse r;
        r.headers = {{"Content-Type", "image/jpeg"}};
        r.body = test::MakeJpeg(16 + static_cast<int>(pictures.size()), 9);
        r.stallAfterHeaders = pictureDelay;
        pictures[id] = r.body;
        on.Serve(picturePath, r);
        on.ServePage("/watch?v=" + id, "<meta property=\"og:title\" content=\"" + title +
                                          "\"><meta property=\"og:image\" content=\"" + on.Origin() + picturePath + "\">");
    }
    std::string LinkOf(const std::string& id) const { return server.Origin() + "/watch?v=" + id; }
    // A saved file's path as the program prints it.
    std::string Printed(const std::string& name) const { return folder.Path() + kSeparator + name; }
    std::vector<std::string> Args(std::vector<std::string> more) const
    {
        more.insert(more.begin(), {"--ca-file", folder / ".ca.pem"});
        return more;
    }
    // The folder's entries but the authority's file.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
            if (entry.path().filename() != ".ca.pem") names.insert(test::HostString(entry.path().filename()));
        return names;
    }

    std::map<std::string, std::string> pictures;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

const std::vector<std::string> kStages = {"Currently: Attempting to acess link", "obtaining file name",
                                          "Attempting Download", "Currently: Finished Download Sucessfully"};

TEST_F(QuillaneGetBatch, LinksFromArgumentsAndBatchFilesInOrder)
{
    for (const char* id : {"a", "b", "c", "d"}) AddVideo(id, id);
    test::WriteWholeFile(folder / "list.txt", "# my list\n\n  " + LinkOf("b") + "  \r\n# done\n");
    test::ChildProgram run(QUILLANE_GET_PATH, Args({LinkOf("a"), "-a", "list.txt", "--batch-file", "-", LinkOf("d")}),
                           folder.Path(), "\n" + LinkOf("c") + "\n");
    RunResult r = run.Wait();
    EXPECT_EQ(r.status, 0) << r.err;
    // One job: the output of today, link after link.
    std::string expected;
    for (int n = 1; n <= 4; ++n) {
        for (const std::string& stage : kStages) expected += stage + kEol;
        expected += Printed("image" + std::to_string(n) + ".jpg") + kEol;
    }
    EXPECT_EQ(r.out, expected);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures["a"]);
    EXPECT_EQ(test::ReadWholeFile(folder / "image2.jpg"), pictures["b"]);
    EXPECT_EQ(test::ReadWholeFile(folder / "image3.jpg"), pictures["c"]);
    EXPECT_EQ(test::ReadWholeFile(folder / "image4.jpg"), pictures["d"]);
}

TEST_F(QuillaneGetBatch, UnreadableBatchFileIsAUsageError)
{
    AddVideo("a", "a");
    RunResult r = RunQuillaneGet(folder.Path(), Args({LinkOf("a"), "-a", "missing.txt"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("quillane-get: cannot read missing.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(QuillaneGetBatch, JobsPrintEachLinksLinesTogetherAndNeverShareANumber)
{
    // The later links answer sooner, so that the links end out of their order.
    const std::vector<std::string> ids = {"a", "b", "c", "d", "e", "f"};
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], ids[i], std::chrono::milliseconds(60 * (ids.size() - i)));
    std::vector<std::string> args;
    for (const std::string& id : ids) args.push_back(LinkOf(id));
    args.insert(args.begin() + 3, server.Origin() + "/watch?v=gone");
    args.insert(args.begin(), {"-j", "3"});

    RunResult r = RunQuillaneGet(folder.Path(), Args(args));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + server.Origin() + "/watch?v=gone: HTTP/1.1 404 Not Found" + kEol);

    // Each link's lines stand together: its stages, then its file.
    const std::vector<std::string> lines = Lines(r.out);
    std::set<std::string> files;
    int failed = 0;
    for (size_t at = 0; at < lines.size();) {
        ASSERT_EQ(lines[at], kStages[0]) << r.out;
        if (at + 1 < lines.size() && lines[at + 1] == "Currently: Stopped due to error") {
            ++failed;
            at += 2;
            continue;
        }
        ASSERT_LE(at + 5, lines.size()) << r.out;
        for (size_t k = 0; k < kStages.size(); ++k) ASSERT_EQ(lines[at + k], kStages[k]) << r.out;
        files.insert(lines[at + 4]);
        at += 5;
    }
    EXPECT_EQ(failed, 1);
    std::set<std::string> expectedFiles, saved, served;
    for (int n = 1; n <= 6; ++n) expectedFiles.insert(Printed("image" + std::to_string(n) + ".jpg"));
    EXPECT_EQ(files, expectedFiles);
    for (const std::string& file : files) saved.insert(test::ReadWholeFile(file));
    for (const auto& [id, bytes] : pictures) served.insert(bytes);
    EXPECT_EQ(saved, served);  // six names, six pictures: none replaced another
    EXPECT_EQ(Entries().size(), 6u);
}

TEST_F(QuillaneGetBatch, SharedTitleKeepsTheLaterLinksPictureWhicheverEndsFirst)
{
    // The first link's picture comes last, the last link's first.
    const std::vector<std::string> ids = {"a", "b", "c", "d"};
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], "Same", std::chrono::milliseconds(150 * (ids.size() - 1 - i)));
    std::vector<std::string> args = {"--title-name", "-j", "4"};
    for (const std::string& id : ids) args.push_back(LinkOf(id));

    RunResult r = RunQuillaneGet(folder.Path(), Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Same.jpg"), pictures["d"]);
    EXPECT_EQ(Entries(), std::set<std::string>{"Same.jpg"});  // no half or hidden file beside it
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Printed("Same.jpg")), 4);
}

TEST_F(QuillaneGetBatch, ConnectionsAreReusedAndEveryRequestKeepsItsForm)
{
    test::HttpsStandIn keeping({.keepAlive = true});
    std::vector<std::string> args;
    for (const char* id : {"a", "b", "c"}) {
        AddVideoTo(keeping, id, id);
        args.push_back(keeping.Origin() + "/watch?v=" + id);
    }
    RunResult r = RunQuillaneGet(folder.Path(), Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(keeping.RequestCount(), 6u);
    EXPECT_EQ(keeping.ConnectionCount(), 1u);
    const std::string host = "Host: localhost:" + std::to_string(keeping.Port()) + "\r\n";
    for (const std::string& request : keeping.RawRequests()) {
        const std::string target = request.substr(4, request.find(' ', 4) - 4);
        EXPECT_EQ(request, "GET " + target + " HTTP/1.1\r\n" + host +
                               "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
    }
}

TEST_F(QuillaneGetBatch, JsonGivesOneObjectPerLink)
{
    // A backslash, a tab, a control character and a letter beyond ASCII.
    AddVideo("a", "C:\\dir\t\x01 It\xE2\x80\x99s");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("a"), LinkOf("gone")}));
    EXPECT_EQ(r.status, 1);
    const std::string thumbnail = server.Origin() + "/vi/a/maxresdefault.jpg";
    // The file's path as JSON writes it: each backslash of a Windows path doubled.
    std::string file;
    for (char c : Printed("image1.jpg")) file += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(r.out, "{\"link\":\"" + LinkOf("a") + "\",\"id\":null,\"page\":\"" + LinkOf("a") + "\",\"size\":\"og\",\"ok\":true,\"file\":\"" + file +
                         "\",\"title\":\"C:\\\\dir\\t\\u0001 It\xE2\x80\x99s\",\"thumbnail_link\":\"" + thumbnail +
                         "\",\"bytes\":" + std::to_string(pictures["a"].size()) + ",\"skipped\":false,\"retries\":0,\"error\":null}" + kEol +
                         "{\"link\":\"" + LinkOf("gone") + "\",\"id\":null,\"page\":\"" + LinkOf("gone") +
                         "\",\"size\":null,\"ok\":false,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":false,\"retries\":0,\"error\":\"HTTP/1.1 404 Not Found\"}" + kEol);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("gone") + ": HTTP/1.1 404 Not Found" + kEol);
}

// The stand-in plays the page host through --page-host, and the short-link
// host too: it answers the Share link's own path with a redirect, as youtu.be
// does, which the request form never follows.
TEST_F(QuillaneGetBatch, ShareLinkFetchesTheWatchPageAndExactLinkTheLinkItself)
{
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, "Shared");
    test::StandInResponse redirect;
    redirect.statusLine = "HTTP/1.1 303 See Other";
    redirect.headers = {{"Location", LinkOf(id)}};
    server.Serve("/" + id + "?si=H2kZ4bW0lCq1xYtE", redirect);
    const std::string pageHost = "localhost:" + std::to_string(server.Port());

    RunResult r = RunQuillaneGet(folder.Path(),
                                 Args({"--json", "--page-host", pageHost, "https://youtu.be/" + id + "?si=H2kZ4bW0lCq1xYtE"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"link\":\"https://youtu.be/" + id + "?si=H2kZ4bW0lCq1xYtE\",\"id\":\"" + id +
                              "\",\"page\":\"" + LinkOf(id) + "\",\"size\":\"og\",\"ok\":true,",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures[id]);

    // The same path fetched as given meets the redirect, and fails on it.
    const std::string asGiven = server.Origin() + "/" + id + "?si=H2kZ4bW0lCq1xYtE";
    r = RunQuillaneGet(folder.Path(), Args({"--exact-link", asGiven}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + asGiven + ": HTTP/1.1 303 See Other" + kEol);

    // A bare id is no link at all when taken as given.
    const size_t requests = server.RequestCount();
    r = RunQuillaneGet(folder.Path(), Args({"--exact-link", "--", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + id + ": Link has no host" + kEol);
    EXPECT_EQ(server.RequestCount(), requests);
}

// A path as JSON writes it: each backslash of a Windows path doubled.
std::string JsonPath(const std::string& path)
{
    std::string json;
    for (char c : path) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

// The picture host as the stand-in plays it through --thumbnail-host: the
// sizes a video lacks answer 404 with a grey JPEG, as the real host does.
class QuillaneGetSizes : public QuillaneGetBatch {
protected:
    void SetUp() override
    {
        QuillaneGetBatch::SetUp();
        AddVideo(kId, "Sized");
        placeholder = test::MakeJpeg(120, 90);
        for (const char* file : {"maxresdefault", "sddefault", "hqdefault", "mqdefault", "default"}) {
            Missing("/vi/" + std::string(kId) + "/" + file + ".jpg");
            Missing("/vi_webp/" + std::string(kId) + "/" + file + ".webp");
        }
    }
    void Missing(const std::string& target)
    {
        test::StandInResponse r;
        r.statusLine = "HTTP/1.1 404 Not Found";
        r.headers = {{"Content-Type", "image/jpeg"}};
        r.body = placeholder;
        server.Serve(target, r);
    }
    std::vector<std::string> SizeArgs(std::vector<std::string> more) const
    {
        more.insert(more.begin(), {"--thumbnail-host", Host(), "--page-host", Host()});
        return Args(more);
    }
    std::string Host() const { return "localhost:" + std::to_string(server.Port()); }
    std::string Picture(const std::string& path) const { return server.Origin() + path; }
    size_t PageRequests() const
    {
        const std::vector<std::string> requests = server.RawRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& r) { return r.rfind("GET /watch", 0) == 0; });
    }

    static constexpr const char* kId = "aqz-KE-bpKQ";
    std::string placeholder;
};

TEST_F(QuillaneGetSizes, BestTakesTheFirstSizeAnsweredWith2xxAndNoPage)
{
    const std::string sd = test::MakeJpeg(64, 48);
    server.ServeBytes("/vi/" + std::string(kId) + "/sddefault.jpg", sd);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--json", "--size", "best", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId +
                         "\",\"page\":null,\"size\":\"sd\",\"ok\":true,\"file\":\"" + JsonPath(Printed("image1.jpg")) +
                         "\",\"title\":null,\"thumbnail_link\":\"" + Picture("/vi/" + std::string(kId) + "/sddefault.jpg") +
                         "\",\"bytes\":" + std::to_string(sd.size()) + ",\"skipped\":false,\"retries\":0,\"error\":null}" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), sd);
    EXPECT_EQ(PageRequests(), 0u);
    EXPECT_EQ(server.RequestCount(), 2u);  // maxres, then sd

    // The link shown is the one saved, not the first one tried.
    r = RunQuillaneGet(folder.Path(), SizeArgs({"--show-link", "--size", "best", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Thumbnail Link: " + Picture("/vi/" + std::string(kId) + "/sddefault.jpg")), 1)
        << r.out;
    EXPECT_EQ(r.out.find("maxresdefault"), std::string::npos) << r.out;
}

TEST_F(QuillaneGetSizes, AMissingSizeIsNeverSavedWhateverItsBody)
{
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "maxres", "https://youtu.be/" + std::string(kId)}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: https://youtu.be/" + std::string(kId) + ": HTTP/1.1 404 Not Found" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // Nothing answered 2xx: best fails on the last answer, and saves nothing either.
    r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "best", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(QuillaneGetSizes, TitleNameFetchesThePageForTheTitleOnly)
{
    const std::string hq = test::MakeJpeg(48, 36);
    server.ServeBytes("/vi/" + std::string(kId) + "/hqdefault.jpg", hq);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "hq", "--title-name", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Sized.jpg"), hq);
    EXPECT_EQ(PageRequests(), 1u);
}

TEST_F(QuillaneGetSizes, ALinkWithoutAnIdFailsWithoutARequest)
{
    // A size needs the id, and so does a template's %(id)s.
    for (const std::vector<std::string>& needsId : {std::vector<std::string>{"--size", "best"}, {"-o", "%(id)s.jpg"}}) {
        std::vector<std::string> args = needsId;
        args.push_back(LinkOf(kId));
        RunResult r = RunQuillaneGet(folder.Path(), SizeArgs(args));
        EXPECT_EQ(r.status, 1) << needsId[0];
        EXPECT_EQ(r.err, "quillane-get: " + LinkOf(kId) + ": no video id in the link" + kEol) << needsId[0];
    }
    EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(QuillaneGetSizes, WebpIsSavedUnderItsOwnExtensionAndNumbers)
{
    test::WriteWholeFile(folder / "image1.webp", "taken");
    test::WriteWholeFile(folder / "image2.jpg", "a JPEG's number does not count");
    const std::string webp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", webp, "image/webp");
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--format", "webp", "--size", "best", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image2.webp"), webp);

    // A body that is no WebP is saved, and then fails, as a JPEG's would.
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", "<html>", "image/webp");
    r = RunQuillaneGet(folder.Path(), SizeArgs({"--format", "webp", "--size", "hq", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": Not a WebP picture" + kEol);
}

TEST_F(QuillaneGetSizes, ListTellsEachSizeAndSavesNothing)
{
    const std::string maxres = test::MakeJpeg(1280, 720);
    server.ServeBytes("/vi/" + std::string(kId) + "/maxresdefault.jpg", maxres);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--list-thumbnails", "--json", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId + "\",\"ok\":true,\"thumbnails\":[";
    const char* sizes[][2] = {{"maxres", "maxresdefault"}, {"sd", "sddefault"}, {"hq", "hqdefault"}, {"mq", "mqdefault"},
                              {"default", "default"}};
    for (const auto& [name, file] : sizes) {
        const bool found = std::string(name) == "maxres";
        expected += std::string(found ? "" : ",") + "{\"size\":\"" + name + "\",\"link\":\"" +
                    Picture("/vi/" + std::string(kId) + "/" + file + ".jpg") + "\",\"status\":" + (found ? "200" : "404") +
                    ",\"bytes\":" + (found ? std::to_string(maxres.size()) : "null") +
                    ",\"width\":" + (found ? "1280" : "null") + ",\"height\":" + (found ? "720" : "null") +
                    ",\"error\":" + (found ? "null" : "\"HTTP/1.1 404 Not Found\"") + "}";
    }
    EXPECT_EQ(r.out, expected + "],\"retries\":0,\"error\":null}" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    r = RunQuillaneGet(folder.Path(), SizeArgs({"--list-thumbnails", "--format", "webp", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  hq       404          -          -  " + Picture("/vi_webp/" + std::string(kId) + "/hqdefault.webp")),
              std::string::npos)
        << r.out;
}

TEST_F(QuillaneGetSizes, TemplateMakesItsFoldersAndReadsThePageOnlyForATitle)
{
    const std::string id = kId;
    const std::string hq = test::MakeJpeg(48, 36);
    server.ServeBytes("/vi/" + id + "/hqdefault.jpg", hq);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "hq", "-o", "shots/%(size)s\\%(id)s.%(ext)s", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("shots" + kSeparator + "hqdefault" + kSeparator + id + ".jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / ("shots/hqdefault/" + id + ".jpg")), hq);
    EXPECT_EQ(PageRequests(), 0u);

    r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "hq", "-o", "%(title)s [%(id)s].%(ext)s", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / ("Sized [" + id + "].jpg")), hq);
    EXPECT_EQ(PageRequests(), 1u);
}

TEST_F(QuillaneGetSizes, TemplateExtensionComesFromThePictureItself)
{
    const std::string webp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", webp, "image/webp");
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--format", "webp", "--size", "hq", "-o", "%(id)s.%(ext)s", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / (std::string(kId) + ".webp")), webp);

    // og:image names a PNG, then something that is no picture: each is saved
    // under what it is, and the second then fails as a body that is no JPEG does.
    const std::string png("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x02\x80\0\0\x01\xE0\x08\x02\0\0\0", 29);
    server.ServeBytes("/pictures/p", png, "image/png");
    server.ServePage("/watch?v=p", "<meta property=\"og:title\" content=\"Pic\"><meta property=\"og:image\" content=\"" +
                                       server.Origin() + "/pictures/p\">");
    r = RunQuillaneGet(folder.Path(), Args({"-o", "%(size)s-%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "og-Pic.png"), png);

    server.ServeBytes("/pictures/p", "<html>", "image/png");
    r = RunQuillaneGet(folder.Path(), Args({"-o", "%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("p") + ": Not a JPEG, WebP or PNG picture" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "Pic.bin"), "<html>");
}

TEST_F(QuillaneGetBatch, TemplateTitleIsDecodedAndRestrictedOnRequest)
{
    AddVideo("r", "Rock &amp; Roll: &#26085;&#26412;");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"-o", "%(title)s.%(ext)s", LinkOf("r")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Rock & Roll_ \xE6\x97\xA5\xE6\x9C\xAC.jpg"), pictures["r"]);

    r = RunQuillaneGet(folder.Path(), Args({"-o", "%(title)s.%(ext)s", "--restrict-filenames", LinkOf("r")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Rock_Roll_.jpg"), pictures["r"]);
}

TEST_F(QuillaneGetBatch, TemplateNameSharedByLinksKeepsTheLastLinksPicture)
{
    // The first link's picture comes last, the last link's first.
    const std::vector<std::string> ids = {"a", "b", "c", "d"};
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], ids[i], std::chrono::milliseconds(150 * (ids.size() - 1 - i)));
    std::vector<std::string> args = {"-o", "same.%(ext)s", "-j", "4"};
    for (const std::string& id : ids) args.push_back(LinkOf(id));

    RunResult r = RunQuillaneGet(folder.Path(), Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "same.jpg"), pictures["d"]);
    EXPECT_EQ(Entries(), std::set<std::string>{"same.jpg"});
}

TEST_F(QuillaneGetBatch, EscapedThumbnailLinkIsRequestedAsThePageMeansIt)
{
    const std::string query = "?sqp=-oaymwEmCIAKENAF8quKqQMa8AEB-AH-CYAC0AWKAgwIABABGGAgYChgMA8=";
    const std::string signature = "rs=AOn4CLCu7jUiHsS-AepVwJwUYuM_xpgB8g";
    const std::string meant = "/vi/q/maxresdefault.jpg" + query + "&" + signature;
    server.ServeBytes(meant, picture);
    server.ServePage("/watch?v=q", "<meta property=\"og:image\" content=\"" + server.Origin() +
                                       "/vi/q/maxresdefault.jpg" + query + "&amp;" + signature + "\">");

    RunResult shown = RunQuillaneGet(folder.Path(), Args({"--show-link", LinkOf("q")}));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Thumbnail Link: " + server.Origin() + meant + kEol), std::string::npos) << shown.out;
    RunResult json = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("q")}));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"thumbnail_link\":\"" + server.Origin() + meant + "\""), std::string::npos) << json.out;

    std::vector<std::string> pictureRequests;
    for (const std::string& request : server.RawRequests())
        if (request.rfind("GET /vi/", 0) == 0) pictureRequests.push_back(request.substr(0, request.find("\r\n")));
    EXPECT_EQ(pictureRequests, std::vector<std::string>(2, "GET " + meant + " HTTP/1.1"));
}

TEST_F(QuillaneGetBatch, LongCjkTitleIsSavedUnderItsCut)
{
    std::string title;
    for (int i = 0; i < 100; ++i) title += "\xE6\xBC\xA2";  // U+6F22: 300 bytes, 100 UTF-16 units
    AddVideo("cjk", title);
    // Linux: 255 bytes of UTF-8 in a name; Windows: 255 UTF-16 units.
    const NameLimit limit = FolderNameLimit(Utf8ToString(folder.Path()));
    if (limit.size != 255) GTEST_SKIP() << "the test folder takes names of " << limit.size;
    const std::string name = title.substr(0, limit.unit == NameLimit::Unit::Utf8Bytes ? 3 * 83 : 300) + ".jpg";

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--title-name", "--json", LinkOf("cjk")}));

    EXPECT_EQ(r.status, 0) << r.err;
    std::string file;
    for (char c : Printed(name)) file += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_NE(r.out.find("\"file\":\"" + file + "\""), std::string::npos) << r.out;
    // One file, read by its name. (Wine keeps a name in the bytes of the
    // host's UTF-8 and cuts a longer one there, so the listing is not compared.)
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(test::ReadWholeFile(folder / name), pictures["cjk"]);
}

TEST_F(QuillaneGetBatch, PageWithoutOgImageIsReportedSo)
{
    server.ServePage("/watch?v=consent", test::ConsentPage());
    const std::string reason = "the page has no og:image (a consent page, an unavailable video, or not a watch page)";

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("consent")}));

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("consent") + ": " + reason + kEol);
    EXPECT_NE(r.out.find("\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"" + reason + "\"}"), std::string::npos) << r.out;
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(server.RequestCount(), 1u);
}

// The stand-in asks to come back at once (Retry-After: 0), so that no test
// waits on the clock.
TEST_F(QuillaneGetBatch, BusyAnswersAreTriedAgainAsRetryAfterSays)
{
    const std::string picture = test::MakeJpeg(20, 10);
    server.ServeBytes("/vi/busy/maxresdefault.jpg", picture);
    std::atomic<int> asked{0};
    std::atomic<int> busyFor{1};
    std::atomic<bool> rateLimited{false};
    server.ServeOthers([&](const std::string& target) -> std::optional<test::StandInResponse> {
        if (target != "/watch?v=busy") return std::nullopt;
        test::StandInResponse r;
        if (asked++ < busyFor) {
            r.statusLine = rateLimited ? "HTTP/1.1 429 Too Many Requests" : "HTTP/1.1 503 Service Unavailable";
            r.headers = {{"Retry-After", "0"}};
            return r;
        }
        r.headers = {{"Content-Type", "text/html"}};
        r.body = "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/busy/maxresdefault.jpg\">";
        return r;
    });

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("busy")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("busy") + ": retry 1 of 3 in 0 s: HTTP/1.1 503 Service Unavailable" + kEol);
    EXPECT_NE(r.out.find(",\"skipped\":false,\"retries\":1,\"error\":null}"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);

    // Busy for longer than the retries last: the last answer is the failure.
    asked = 0;
    busyFor = 10;
    rateLimited = true;
    r = RunQuillaneGet(folder.Path(), Args({"--retries", "2", LinkOf("busy")}));
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "quillane-get: " + LinkOf("busy") + ": ";
    EXPECT_EQ(r.err, prefix + "retry 1 of 2 in 0 s: HTTP/1.1 429 Too Many Requests" + kEol + prefix +
                         "retry 2 of 2 in 0 s: HTTP/1.1 429 Too Many Requests" + kEol + prefix +
                         "HTTP/1.1 429 Too Many Requests" + kEol);
    EXPECT_EQ(asked, 3);

    // No retries: today's single request.
    asked = 0;
    r = RunQuillaneGet(folder.Path(), Args({"--retries", "0", LinkOf("busy")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, prefix + "HTTP/1.1 429 Too Many Requests" + kEol);
    EXPECT_EQ(asked, 1);
}

// The archive shared with other tools: their lines and ours in one file.
TEST_F(QuillaneGetBatch, ArchiveSkipsWhatWasSavedAndRecordsWhatIsSaved)
{
    const std::vector<std::string> ids = {"dQw4w9WgXcQ", "aqz-KE-bpKQ", "jfKfPfyJRdk"};
    for (const std::string& id : ids) AddVideo(id, id);
    test::WriteWholeFile(folder / "archive.txt", "youtube dQw4w9WgXcQ\r\nvimeo 12345\n");
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    std::vector<std::string> args = {"--json", "-j", "2", "--page-host", pageHost, "--download-archive", "archive.txt"};
    for (const std::string& id : ids) args.push_back("https://youtu.be/" + id);
    args.push_back(LinkOf("plain"));  // no id: never skipped nor recorded
    AddVideo("plain", "plain");

    RunResult r = RunQuillaneGet(folder.Path(), Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"link\":\"https://youtu.be/dQw4w9WgXcQ\",\"id\":\"dQw4w9WgXcQ\",\"page\":\"" +
                         LinkOf("dQw4w9WgXcQ") + "\",\"size\":null,\"ok\":true,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":true,\"retries\":0,\"error\":null}"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Entries().size(), 4u);  // the archive and three pictures
    const std::string archive = test::ReadWholeFile(folder / "archive.txt");
    EXPECT_EQ(archive.rfind("youtube dQw4w9WgXcQ\r\nvimeo 12345\n", 0), 0u) << archive;
    const std::vector<std::string> lines = Lines(archive.substr(std::string("youtube dQw4w9WgXcQ\r\nvimeo 12345\n").size()));
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
              (std::set<std::string>{"youtube aqz-KE-bpKQ", "youtube jfKfPfyJRdk"}));
    EXPECT_EQ(lines.size(), 2u);

    // A second run finds everything recorded, and asks for nothing of it.
    const size_t requests = server.RequestCount();
    r = RunQuillaneGet(folder.Path(), Args({"--page-host", pageHost, "--download-archive", "archive.txt",
                                            "https://youtu.be/aqz-KE-bpKQ", "jfKfPfyJRdk"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Skipped: youtube aqz-KE-bpKQ is in the archive" + kEol +
                         "Skipped: youtube jfKfPfyJRdk is in the archive" + kEol);
    EXPECT_EQ(server.RequestCount(), requests);
}

TEST_F(QuillaneGetBatch, MissingArchiveIsCreatedAndAFailedSaveNotRecorded)
{
    const std::string id = "dQw4w9WgXcQ";
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    RunResult r = RunQuillaneGet(folder.Path(), Args({"--page-host", pageHost, "--download-archive", "new.txt", id}));
    EXPECT_EQ(r.status, 1);  // the page is not there
    EXPECT_FALSE(test::HostFileExists(folder / "new.txt"));
    AddVideo(id, id);
    r = RunQuillaneGet(folder.Path(), Args({"--page-host", pageHost, "--download-archive", "new.txt", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "new.txt"), "youtube " + id + "\n");
}

// The "link" and "file" of each object of --json lines, the file's path as
// the host names it.
std::map<std::string, std::string> FilesByLink(const std::string& jsonLines)
{
    std::map<std::string, std::string> files;
    for (const std::string& line : Lines(jsonLines)) {
        const auto field = [&line](const std::string& name) {
            const size_t start = line.find("\"" + name + "\":\"");
            if (start == std::string::npos) return std::string();
            std::string value;
            for (size_t at = start + name.size() + 4; at < line.size() && line[at] != '"'; ++at)
                value += line[at] == '\\' ? line[++at] : line[at];
            return value;
        };
        files[field("link")] = field("file");
    }
    return files;
}

// Two runs at once in one folder, 40 links each, four jobs each: no printed
// path holds another link's picture, and no save replaced another's.
TEST_F(QuillaneGetBatch, TwoRunsInOneFolderNeverShareANumberedName)
{
    std::vector<std::string> first = {"--json", "-j", "4"}, second = first;
    for (int i = 0; i < 80; ++i) {
        const std::string id = "v" + std::to_string(i);
        AddVideo(id, id);
        (i < 40 ? first : second).push_back(LinkOf(id));
    }
    test::ChildProgram one(QUILLANE_GET_PATH, Args(first), folder.Path());
    test::ChildProgram two(QUILLANE_GET_PATH, Args(second), folder.Path());
    const RunResult r1 = one.Wait();
    const RunResult r2 = two.Wait();
    ASSERT_EQ(r1.status, 0) << r1.err;
    ASSERT_EQ(r2.status, 0) << r2.err;

    std::map<std::string, std::string> files = FilesByLink(r1.out);
    files.merge(FilesByLink(r2.out));
    ASSERT_EQ(files.size(), 80u);
    std::set<std::string> printed;
    for (const auto& [link, file] : files) {
        const std::string id = link.substr(link.find("?v=") + 3);
        EXPECT_EQ(test::ReadWholeFile(file), pictures[id]) << link << " printed " << file;
        printed.insert(file);
    }
    EXPECT_EQ(printed.size(), 80u);
    EXPECT_EQ(Entries().size(), 80u);
}

// A link that fails after its numbered name was chosen leaves no file of
// that name; neither does a template's save that fails, nor the folders it
// made for it (a name longer than any folder takes).
TEST_F(QuillaneGetBatch, AFailedRunLeavesNoClaimAndNoFoldersItMade)
{
    AddVideo("a", "a");
    test::StandInResponse gone;
    gone.statusLine = "HTTP/1.1 404 Not Found";
    server.Serve("/vi/a/maxresdefault.jpg", gone);
    RunResult r = RunQuillaneGet(folder.Path(), Args({LinkOf("a")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    AddVideo("b", "b");
    r = RunQuillaneGet(folder.Path(), Args({"-o", "made/deeper/" + std::string(300, 'x') + ".%(ext)s", LinkOf("b")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

// Levels of a title each as long as a folder takes, more of them than any
// path holds: the folders made on the way go again, and the failure says why.
TEST_F(QuillaneGetBatch, APathTooLongIsToldSoAndLeavesNoFolders)
{
    AddVideo("t", std::string(300, 't'));
    std::string output;
    for (int i = 0; i < 130; ++i) output += "%(title)s/";
    RunResult r = RunQuillaneGet(folder.Path(), Args({"-o", output + "x.%(ext)s", LinkOf("t")}));
    EXPECT_EQ(r.status, 1);
    std::string path = folder.Path();
    for (int i = 0; i < 130; ++i) path += kSeparator + std::string(255, 't');
    path += kSeparator + "x.jpg";
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("t") + ": the path is too long for this system (" +
                         std::to_string(path.size()) + " characters)" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(QuillaneGet, FileFailuresAreToldInWords)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--ca-file", folder / ".ca.pem", "-o", ".", Link()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + Link() + ": " + folder.Path() + " is a folder" + kEol);

    // A template's folder where a file stands.
    test::WriteWholeFile(folder / "notes", "a file");
    r = RunQuillaneGet(folder.Path(), {"--ca-file", folder / ".ca.pem", "-o", "notes/%(title)s.%(ext)s", Link()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + Link() + ": " + folder.Path() + kSeparator + "notes is a file, not a folder" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "notes"), "a file");
}

#ifndef _WIN32
// Ctrl+C as the signal it is on Linux. On Windows it comes from the console
// the program shares with whoever types, and a test's child has no console.
TEST_F(QuillaneGetBatch, CtrlCStopsAtOnceAndLeavesOnlyWholeFiles)
{
    AddVideo("a", "a");
    test::StandInResponse slow;
    slow.headers = {{"Content-Type", "image/jpeg"}};
    slow.body = test::MakeJpeg(640, 360);
    slow.stallInBodyAt = slow.body.size() / 2;
    slow.stallInBody = std::chrono::seconds(20);
    server.Serve("/vi/b/maxresdefault.jpg", slow);
    server.ServePage("/watch?v=b", "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/b/maxresdefault.jpg\">");

    const auto start = std::chrono::steady_clock::now();
    // One link at a time: once the second picture is half in, the first is saved.
    test::ChildProgram run(QUILLANE_GET_PATH, Args({LinkOf("a"), LinkOf("b")}), folder.Path());
    server.WaitForStallInBody("/vi/b/maxresdefault.jpg");
    run.Signal(SIGINT);
    RunResult r = run.Wait();

    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    const std::set<std::string> entries = Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(test::ReadWholeFile(folder / *entries.begin()), pictures["a"]);
    EXPECT_NE(r.out.find(folder / *entries.begin() + "\n"), std::string::npos) << r.out;
}

// The link under way has claimed its numbered name when Ctrl+C comes: the
// ending program removes the claim, and leaves no file at all.
TEST_F(QuillaneGetBatch, CtrlCRemovesTheClaimOfTheLinkUnderWay)
{
    test::StandInResponse slow;
    slow.headers = {{"Content-Type", "image/jpeg"}};
    slow.body = test::MakeJpeg(640, 360);
    slow.stallInBodyAt = slow.body.size() / 2;
    slow.stallInBody = std::chrono::seconds(20);
    server.Serve("/vi/b/maxresdefault.jpg", slow);
    server.ServePage("/watch?v=b", "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/b/maxresdefault.jpg\">");

    test::ChildProgram run(QUILLANE_GET_PATH, Args({"-j", "2", LinkOf("b")}), folder.Path());
    server.WaitForStallInBody("/vi/b/maxresdefault.jpg");
    EXPECT_TRUE(test::HostFileExists(folder / "image1.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), "");
    run.Signal(SIGINT);
    RunResult r = run.Wait();

    EXPECT_EQ(r.status, 130) << r.err;
    EXPECT_EQ(Entries(), std::set<std::string>{});
}
#endif

}  // namespace
}  // namespace quillane

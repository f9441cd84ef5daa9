// quillane-get as a user runs it: a real process against the HTTPS stand-in.

#include "support/ListingFixtures.h"

#include "support/ChildProgram.h"
#include "support/HttpsStandIn.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"
#include "support/WriteProtection.h"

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

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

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
    EXPECT_EQ(r.out, "{\"link\":\"" + LinkOf("a") + "\",\"id\":null,\"page\":\"" + LinkOf("a") + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,\"file\":\"" + file +
                         "\",\"title\":\"C:\\\\dir\\t\\u0001 It\xE2\x80\x99s\",\"thumbnail_link\":\"" + thumbnail +
                         "\",\"bytes\":" + std::to_string(pictures["a"].size()) + ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}" + kEol +
                         "{\"link\":\"" + LinkOf("gone") + "\",\"id\":null,\"page\":\"" + LinkOf("gone") +
                         "\",\"playlist\":null,\"playlist_index\":null,\"size\":null,\"ok\":false,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":\"HTTP/1.1 404 Not Found\"}" + kEol);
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
                              "\",\"page\":\"" + LinkOf(id) + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,",
                          0),
              0u)
        << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures[id]);

    // The service's host on its own port, its id's characters escaped.
    r = RunQuillaneGet(folder.Path(), Args({"--json", "--page-host", pageHost,
                                            "https://youtube-nocookie.com.:443/embed/dQw4w9WgX%63Q"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"id\":\"" + id + "\",\"page\":\"" + LinkOf(id) + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,"),
              std::string::npos)
        << r.out;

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
        for (const char* file : {"maxresdefault", "hq720", "sddefault", "hqdefault", "mqdefault", "default", "oardefault"}) {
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
                         "\",\"page\":null,\"playlist\":null,\"playlist_index\":null,\"size\":\"sd\",\"ok\":true,\"file\":\"" + JsonPath(Printed("image1.jpg")) +
                         "\",\"title\":null,\"thumbnail_link\":\"" + Picture("/vi/" + std::string(kId) + "/sddefault.jpg") +
                         "\",\"bytes\":" + std::to_string(sd.size()) + ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), sd);
    EXPECT_EQ(PageRequests(), 0u);
    EXPECT_EQ(server.RequestCount(), 3u);  // maxres, hq720, then sd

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

    // A body that is no WebP fails, as a JPEG's would, and is not saved.
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", "<html>", "image/webp");
    r = RunQuillaneGet(folder.Path(), SizeArgs({"--format", "webp", "--size", "hq", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": the answer is HTML, not a picture" + kEol);
    EXPECT_EQ(Entries(), (std::set<std::string>{"image1.webp", "image2.jpg", "image2.webp"}));
}

TEST_F(QuillaneGetSizes, ListTellsEachSizeAndSavesNothing)
{
    const std::string maxres = test::MakeJpeg(1280, 720);
    server.ServeBytes("/vi/" + std::string(kId) + "/maxresdefault.jpg", maxres);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--list-thumbnails", "--json", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected = "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId + "\",\"ok\":true,\"thumbnails\":[";
    // Every size the host keeps, oar too: a plain video's answers 404.
    const char* sizes[][2] = {{"maxres", "maxresdefault"}, {"hq720", "hq720"}, {"sd", "sddefault"}, {"hq", "hqdefault"},
                              {"mq", "mqdefault"},         {"default", "default"}, {"oar", "oardefault"}};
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

// What the largest size answers under --size best: only 404 and 410 say the
// host lacks it; any other failure, one that outlasted its retries too, fails
// the link on it.
struct FirstSizeRow {
    const char* name;
    const char* statusLine;
    bool movesOn;
};

void PrintTo(const FirstSizeRow& r, std::ostream* os) { *os << r.name; }

class QuillaneGetBest : public QuillaneGetSizes, public ::testing::WithParamInterface<FirstSizeRow> {};

TEST_P(QuillaneGetBest, MovesOnOnlyPastAMissingSize)
{
    const std::string id = kId;
    test::StandInResponse first;
    first.statusLine = GetParam().statusLine;
    first.headers = {{"Content-Type", "image/jpeg"}};
    first.body = placeholder;
    server.Serve("/vi/" + id + "/maxresdefault.jpg", first);
    const std::string sd = test::MakeJpeg(64, 48);
    server.ServeBytes("/vi/" + id + "/sddefault.jpg", sd);

    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--retries", "0", "--json", "--size", "best", id}));

    if (GetParam().movesOn) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"size\":\"sd\",\"ok\":true,"), std::string::npos) << r.out;
        EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), sd);
        EXPECT_EQ(server.RequestCount(), 3u);  // hq720 is missing too
    } else {
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "quillane-get: " + id + ": " + GetParam().statusLine + kEol);
        EXPECT_NE(r.out.find("\"size\":\"maxres\",\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
        EXPECT_EQ(Entries(), std::set<std::string>{});
        EXPECT_EQ(server.RequestCount(), 1u);  // sd is never asked
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, QuillaneGetBest,
    ::testing::Values(FirstSizeRow{"NotFound", "HTTP/1.1 404 Not Found", true},
                      FirstSizeRow{"Gone", "HTTP/1.1 410 Gone", true},
                      FirstSizeRow{"StillBusy", "HTTP/1.1 503 Service Unavailable", false},
                      FirstSizeRow{"StillRateLimited", "HTTP/1.1 429 Too Many Requests", false},
                      FirstSizeRow{"Forbidden", "HTTP/1.1 403 Forbidden", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The sizes beyond the five of every video, whole: each saved by --size and
// named for %(size)s by the host's file name; best of a /shorts/ link asks
// for oar first, best of any other link never.
struct NamedSizeRow {
    const char* name;
    bool shortsLink;
    std::vector<std::string> args;
    // Where the host has a picture: each is a distinct one.
    std::vector<std::string> served;
    // The path served whose picture is saved, and the name it is saved as.
    std::string saved;
    std::string file;
    size_t requests;
};

void PrintTo(const NamedSizeRow& r, std::ostream* os) { *os << r.name; }

class QuillaneGetNamedSizes : public QuillaneGetSizes, public ::testing::WithParamInterface<NamedSizeRow> {};

TEST_P(QuillaneGetNamedSizes, SavesThePictureUnderTheHostsName)
{
    const NamedSizeRow& row = GetParam();
    const std::string id = kId;
    std::map<std::string, std::string> pictures;
    int n = 0;
    for (const std::string& path : row.served) {
        ++n;
        const bool webp = path.find("/vi_webp/") == 0;
        pictures[path] = webp ? test::MakeWebpHeader(100 + n, 50, test::WebpChunk::Lossy) : test::MakeJpeg(40 + n, 30);
        server.ServeBytes(path, pictures[path], webp ? "image/webp" : "image/jpeg");
    }
    std::vector<std::string> args = row.args;
    args.insert(args.end(), {"-o", "%(size)s.%(ext)s", row.shortsLink ? "https://www.youtube.com/shorts/" + id : id});

    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs(args));

    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Entries(), std::set<std::string>{row.file});
    EXPECT_EQ(test::ReadWholeFile(folder / row.file), pictures[row.saved]);
    EXPECT_EQ(server.RequestCount(), row.requests);
    EXPECT_EQ(PageRequests(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, QuillaneGetNamedSizes,
    ::testing::Values(
        NamedSizeRow{"Hq720", false, {"--size", "hq720"}, {"/vi/aqz-KE-bpKQ/hq720.jpg"}, "/vi/aqz-KE-bpKQ/hq720.jpg",
                     "hq720.jpg", 1},
        NamedSizeRow{"Hq720AsWebp", false, {"--size", "hq720", "--format", "webp"}, {"/vi_webp/aqz-KE-bpKQ/hq720.webp"},
                     "/vi_webp/aqz-KE-bpKQ/hq720.webp", "hq720.webp", 1},
        NamedSizeRow{"Oar", true, {"--size", "oar"}, {"/vi/aqz-KE-bpKQ/oardefault.jpg"}, "/vi/aqz-KE-bpKQ/oardefault.jpg",
                     "oardefault.jpg", 1},
        NamedSizeRow{"OarAsWebp", false, {"--size", "oar", "--format", "webp"}, {"/vi_webp/aqz-KE-bpKQ/oardefault.webp"},
                     "/vi_webp/aqz-KE-bpKQ/oardefault.webp", "oardefault.webp", 1},
        NamedSizeRow{"BestOfAShortsLinkTakesOar", true, {"--size", "best"},
                     {"/vi/aqz-KE-bpKQ/oardefault.jpg", "/vi/aqz-KE-bpKQ/maxresdefault.jpg"},
                     "/vi/aqz-KE-bpKQ/oardefault.jpg", "oardefault.jpg", 1},
        NamedSizeRow{"BestOfAShortsLinkWithoutOarMovesOn", true, {"--size", "best"}, {"/vi/aqz-KE-bpKQ/maxresdefault.jpg"},
                     "/vi/aqz-KE-bpKQ/maxresdefault.jpg", "maxresdefault.jpg", 2},
        NamedSizeRow{"BestOfAVideoTakesHq720AfterMaxres", false, {"--size", "best"},
                     {"/vi/aqz-KE-bpKQ/hq720.jpg", "/vi/aqz-KE-bpKQ/sddefault.jpg", "/vi/aqz-KE-bpKQ/oardefault.jpg"},
                     "/vi/aqz-KE-bpKQ/hq720.jpg", "hq720.jpg", 2},
        // A video's oar is never tried: the smallest size wins over it.
        NamedSizeRow{"BestOfAVideoNeverTakesOar", false, {"--size", "best"},
                     {"/vi/aqz-KE-bpKQ/default.jpg", "/vi/aqz-KE-bpKQ/oardefault.jpg"}, "/vi/aqz-KE-bpKQ/default.jpg",
                     "default.jpg", 6}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QuillaneGetSizes, ListOfAShortsLinkTellsOarFirst)
{
    const std::string id = kId;
    const std::string oar = test::MakeJpeg(90, 160);
    server.ServeBytes("/vi/" + id + "/oardefault.jpg", oar);
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--list-thumbnails", "https://youtube.com/shorts/" + id}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[1], "  oar      200  " + std::string(9 - std::to_string(oar.size()).size(), ' ') +
                            std::to_string(oar.size()) + "     90x160  " + Picture("/vi/" + id + "/oardefault.jpg"));
    EXPECT_EQ(lines[2], "  maxres   404          -          -  " + Picture("/vi/" + id + "/maxresdefault.jpg"));
    EXPECT_EQ(lines[3], "  hq720    404          -          -  " + Picture("/vi/" + id + "/hq720.jpg"));
    EXPECT_EQ(lines[7], "  default  404          -          -  " + Picture("/vi/" + id + "/default.jpg"));
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(QuillaneGetSizes, ListWithASizeCutShortSaysWhyAndFails)
{
    const std::string id = kId;
    const std::string sdLink = Picture("/vi/" + id + "/sddefault.jpg");
    test::StandInResponse cut;
    cut.headers = {{"Content-Type", "image/jpeg"}};
    cut.body = test::MakeJpeg(640, 480);
    cut.cutAfterBodyBytes = 100;
    server.Serve("/vi/" + id + "/sddefault.jpg", cut);

    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs({"--retries", "0", "--list-thumbnails", id}));

    EXPECT_EQ(r.status, 1);
    const std::string errPrefix = "quillane-get: " + sdLink + ": ";
    ASSERT_EQ(r.err.rfind(errPrefix, 0), 0u) << r.err;
    const std::string reason = Lines(r.err).front().substr(errPrefix.size());
    EXPECT_FALSE(reason.empty());
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[1], "  maxres   404          -          -  " + Picture("/vi/" + id + "/maxresdefault.jpg"));
    EXPECT_EQ(lines[2], "  hq720    404          -          -  " + Picture("/vi/" + id + "/hq720.jpg"));
    EXPECT_EQ(lines[3], "  sd       200          -          -  " + sdLink + "  failed: " + reason);
    EXPECT_EQ(lines[7], "  oar      404          -          -  " + Picture("/vi/" + id + "/oardefault.jpg"));

    r = RunQuillaneGet(folder.Path(), SizeArgs({"--retries", "0", "--list-thumbnails", "--json", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"ok\":false,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"size\":\"sd\",\"link\":\"" + sdLink +
                         "\",\"status\":200,\"bytes\":null,\"width\":null,\"height\":null,\"error\":\"" + reason + "\"}"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"a size could not be asked\"}"), std::string::npos) << r.out;
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(QuillaneGetSizes, PicturesAreHeldTo32MiBAndPagesAreNot)
{
    const std::string tooLarge = ": the picture is larger than 32 MiB" + kEol;
    // The page's og:image, never ending.
    test::StandInResponse endless;
    endless.headers = {{"Content-Type", "image/jpeg"}};
    endless.body = std::string(64 * 1024, 'x');
    endless.framing = test::StandInResponse::Framing::ReadToClose;
    endless.endless = true;
    server.Serve("/vi/abc/maxresdefault.jpg", endless);
    RunResult r = RunQuillaneGet(folder.Path(), Args({Link()}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + Link() + tooLarge);

    // A size that declares more fails before its body.
    test::StandInResponse declared;
    declared.headers = {{"Content-Type", "image/jpeg"}, {"Content-Length", std::to_string((32 << 20) + 1)}};
    declared.body = placeholder;
    server.Serve("/vi/" + std::string(kId) + "/maxresdefault.jpg", declared);
    r = RunQuillaneGet(folder.Path(), SizeArgs({"--size", "maxres", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + tooLarge);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // A page past that is read whole.
    std::string page(33 << 20, ' ');
    page += "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/" + kId + "/hq.jpg\">";
    server.ServePage("/watch?v=big", page);
    server.ServeBytes("/vi/" + std::string(kId) + "/hq.jpg", picture);
    r = RunQuillaneGet(folder.Path(), Args({LinkOf("big")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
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

    // og:image names a PNG, saved under what it is, then something that is no
    // picture, which fails as a body that is no JPEG does, and is not saved.
    const std::string png = test::MakePng(64, 36);
    server.ServeBytes("/pictures/p", png, "image/png");
    server.ServePage("/watch?v=p", "<meta property=\"og:title\" content=\"Pic\"><meta property=\"og:image\" content=\"" +
                                       server.Origin() + "/pictures/p\">");
    r = RunQuillaneGet(folder.Path(), Args({"-o", "%(size)s-%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "og-Pic.png"), png);

    server.ServeBytes("/pictures/p", "<html>", "image/png");
    r = RunQuillaneGet(folder.Path(), Args({"-o", "%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("p") + ": the answer is HTML, not a picture" + kEol);
    EXPECT_FALSE(test::HostFileExists(folder / "Pic.bin"));
}

// A hostile picture host: a 2xx answer whose body is no whole picture. The
// video's page is titled "Keep" and its og:image is /pictures/p.
struct HostileCase {
    const char* name;
    std::vector<std::string> args;
    std::string target;  // where the body is served
    std::string body;
    bool keepExists;  // a Keep.jpg is there before the run
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class QuillaneGetHostile : public QuillaneGetSizes, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Every file of the folder but the authority's, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : Entries()) files[name] = test::ReadWholeFile(folder / name);
        return files;
    }
};

TEST_P(QuillaneGetHostile, FailsAndLeavesTheFolderAndTheArchiveAsTheyWere)
{
    const HostileCase& c = GetParam();
    server.ServePage("/watch?v=" + std::string(kId), "<meta property=\"og:title\" content=\"Keep\"><meta property=\"og:image\" "
                                                     "content=\"" + server.Origin() + "/pictures/p\">");
    server.ServeBytes(c.target, c.body);
    test::WriteWholeFile(folder / "archive.txt", "youtube dQw4w9WgXcQ\n");
    if (c.keepExists) test::WriteWholeFile(folder / "Keep.jpg", test::MakeJpeg(40, 30));
    const std::map<std::string, std::string> before = Files();

    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--download-archive", "archive.txt", kId});
    RunResult r = RunQuillaneGet(folder.Path(), SizeArgs(args));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": " + c.message + kEol);
    EXPECT_EQ(Lines(r.out).back(), "Currently: Stopped due to error");
    EXPECT_EQ(Files(), before);

    args.insert(args.begin(), "--json");
    r = RunQuillaneGet(folder.Path(), SizeArgs(args));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(",\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"bytes\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"" + c.message + "\"}"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": " + c.message + kEol);
    EXPECT_EQ(Files(), before);
}

std::string WithRiffSize(std::string webp, unsigned size)
{
    for (int i = 0; i < 4; ++i) webp[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return webp;
}

const std::string kWebp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
const std::string kHtml = "<!DOCTYPE html><html><body>Not here</body></html>";

INSTANTIATE_TEST_SUITE_P(
    Bodies, QuillaneGetHostile,
    ::testing::Values(
        HostileCase{"EmptyBySize", {"--size", "best"}, "/vi/aqz-KE-bpKQ/maxresdefault.jpg", "", false, "the answer is empty"},
        HostileCase{"CutJpeg", {}, "/pictures/p", test::MakeJpeg(640, 360).substr(0, 3000), false,
                    "the picture is cut short: 3000 bytes"},
        HostileCase{"Webp34Bytes", {"--format", "webp", "--size", "hq"}, "/vi_webp/aqz-KE-bpKQ/hqdefault.webp",
                    kWebp.substr(0, 34), false, "the picture is cut short: 34 bytes"},
        HostileCase{"WebpRiffSizeOf2Gb", {"--format", "webp", "--size", "best"}, "/vi_webp/aqz-KE-bpKQ/maxresdefault.webp",
                    WithRiffSize(kWebp, 0x80000000u), false,
                    "the picture is cut short: " + std::to_string(kWebp.size()) + " bytes"},
        HostileCase{"Png33BytesByTemplate", {"-o", "%(id)s.%(ext)s"}, "/pictures/p", test::MakePng(8, 8).substr(0, 33), false,
                    "the picture is cut short: 33 bytes"},
        HostileCase{"HtmlOverKeepByTitle", {"--title-name"}, "/pictures/p", kHtml, true, "the answer is HTML, not a picture"},
        HostileCase{"HtmlOverKeepByTemplate", {"-o", "%(title)s.jpg"}, "/pictures/p", kHtml, true,
                    "the answer is HTML, not a picture"},
        HostileCase{"CutJpegOverKeepByTitleAndSize", {"--title-name", "--size", "hq"}, "/vi/aqz-KE-bpKQ/hqdefault.jpg",
                    test::MakeJpeg(640, 360).substr(0, 3000), true, "the picture is cut short: 3000 bytes"},
        HostileCase{"NoPicture", {}, "/pictures/p", "{\"error\":404}", false, "not a JPEG, WebP or PNG picture"}),
    [](const auto& info) { return std::string(info.param.name); });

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

// A page whose og:image gives no picture link, said in words.
struct PageFailureRow {
    const char* name;
    std::string page;
    const char* reason;
};

void PrintTo(const PageFailureRow& r, std::ostream* os) { *os << r.name; }

class QuillaneGetPageFailure : public QuillaneGetBatch, public ::testing::WithParamInterface<PageFailureRow> {};

TEST_P(QuillaneGetPageFailure, IsReportedSo)
{
    server.ServePage("/watch?v=consent", GetParam().page);
    const std::string reason = GetParam().reason;

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("consent")}));

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("consent") + ": " + reason + kEol);
    EXPECT_NE(r.out.find("\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"" + reason + "\"}"), std::string::npos) << r.out;
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(server.RequestCount(), 1u);
}

// Text from outside reaches the error output as text: a terminal that shows
// it meets no escape sequence of its own.
TEST_F(QuillaneGetBatch, BatchLineWithEscapeSequencesIsReportedWithTheEscapesShown)
{
    // And a server's own words, in its status line.
    test::StandInResponse evil;
    evil.statusLine = "HTTP/1.1 404 \x1b[2JNot \xC2\x9B" "1mFound";
    server.Serve("/watch?v=evil", evil);
    test::WriteWholeFile(folder / "list.txt",
                         server.Origin() + "/watch?v=\x1b]0;evil\x07\n\x1b[2J\x1b[H\n" + LinkOf("evil") + "\n");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"-a", "list.txt"}));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 3u) << r.err;
    EXPECT_EQ(lines[0].rfind("quillane-get: " + server.Origin() + "/watch?v=\\x1b]0;evil\\x07: ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("quillane-get: \\x1b[2J\\x1b[H: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "quillane-get: " + LinkOf("evil") + ": HTTP/1.1 404 \\x1b[2JNot \\u009b1mFound");
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << r.out;
}

TEST_F(QuillaneGetBatch, ShownThumbnailLinkHasItsControlsEscaped)
{
    server.ServePage("/watch?v=osc", "<meta property=\"og:image\" content=\"" + server.Origin() +
                                         "/vi/osc/x.jpg?&#27;]0;evil&#7;&#x9b;\">");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"--show-link", LinkOf("osc")}));
    EXPECT_NE(r.out.find("Thumbnail Link: " + server.Origin() + "/vi/osc/x.jpg?\\x1b]0;evil\\x07\\u009b" + kEol),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.err;
}

// A line as long as a batch file takes (64 KiB; a longer one is refused
// whole, QuillaneGetLimits).
TEST_F(QuillaneGetBatch, LongestJunkLineGivesAnErrorLineOfBoundedLength)
{
    std::string junk;
    while (junk.size() < 60'000) junk += "j\xFF\x1b[2J\xC2\x9B\xC0\xAF";
    test::WriteWholeFile(folder / "list.txt", junk + "\n");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"-a", "list.txt"}));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 1u);
    // "quillane-get: ", the link and the reason, each cut to 300 characters of
    // ASCII but its closing "…".
    EXPECT_LE(lines[0].size(), 14 + 2 * (300 + 2) + 2);
    EXPECT_EQ(lines[0].rfind("quillane-get: j\\xff\\x1b[2J\\u009b\\xc0\\xafj\\xff", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("\xE2\x80\xA6: "), std::string::npos) << lines[0];
    for (const auto& [raw, name] : {std::pair{"\x1b", "ESC"}, {"\xFF", "0xff"}, {"\xC2\x9B", "CSI"}, {"\xC0", "0xc0"}})
        EXPECT_EQ(r.err.find(raw), std::string::npos) << name << " raw in the error output";
}

// The template's names hold no control; the window's rule, which --title-name
// keeps, takes C0 only. A path goes to a pipe as it is.
TEST_F(QuillaneGetBatch, TitleWithAC1ControlIsNamedWithAnUnderscoreByTheTemplate)
{
    AddVideo("c1", "Bad\xC2\x9B" "2J title");
    RunResult r = RunQuillaneGet(folder.Path(), Args({"-o", "%(title)s.%(ext)s", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("Bad_2J title.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / "Bad_2J title.jpg"), pictures["c1"]);

    r = RunQuillaneGet(folder.Path(), Args({"--title-name", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("Bad\xC2\x9B" "2J title.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / "Bad\xC2\x9B" "2J title.jpg"), pictures["c1"]);

    r = RunQuillaneGet(folder.Path(), Args({"--json", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"title\":\"Bad\\u009b2J title\""), std::string::npos) << r.out;
}

#ifndef _WIN32
// quillane-get with its standard output on a terminal: a pseudo-terminal in
// raw mode, which passes the bytes as they are. Its error output goes to a
// file. What the terminal got is read until the program has closed it.
RunResult RunOnATerminal(const std::string& folder, const std::vector<std::string>& args)
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) throw std::runtime_error("no pseudo-terminal");
    const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios mode{};
    if (terminal < 0 || tcgetattr(terminal, &mode) != 0) throw std::runtime_error("no pseudo-terminal");
    cfmakeraw(&mode);
    tcsetattr(terminal, TCSANOW, &mode);

    const std::string errPath = folder + "/.stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, terminal, 1);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    std::vector<std::string> strings = {QUILLANE_GET_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : strings) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, QUILLANE_GET_PATH, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(terminal);  // the program's copy is the only one left: its end ends the reading

    RunResult run;
    for (char buffer[4096];;) {
        const ssize_t n = read(master, buffer, sizeof buffer);
        if (n > 0)
            run.out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;  // EIO: no one has the terminal open any more
    }
    close(master);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) run.status = WEXITSTATUS(status);
    run.err = test::ReadWholeFile(errPath);
    std::remove(errPath.c_str());
    return run;
}

// The window's rule keeps C1 in a title's name: the path reaches a pipe as it
// is (TitleWithAC1ControlIsNamedWithAnUnderscoreByTheTemplate), and a terminal
// escaped. A pseudo-terminal is POSIX's; a Windows test's child has no console.
TEST_F(QuillaneGetBatch, PathOnATerminalHasItsControlsEscaped)
{
    AddVideo("c1", "Bad\xC2\x9B" "2J title");
    RunResult r = RunOnATerminal(folder.Path(), Args({"--title-name", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("Bad\\u009b2J title.jpg")) << r.out;
    EXPECT_EQ(r.out.find("\xC2\x9B"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "Bad\xC2\x9B" "2J title.jpg"), pictures["c1"]);
}
#endif

INSTANTIATE_TEST_SUITE_P(
    Pages, QuillaneGetPageFailure,
    ::testing::Values(
        PageFailureRow{"WithoutOgImage", test::ConsentPage(),
                       "the page has no og:image (a consent page, an unavailable video, or not a watch page)"},
        PageFailureRow{"EmptyOgImage",
                       "<meta property=\"og:title\" content=\"Clip\"><meta property=\"og:image\" content=\"\">",
                       "the page's og:image is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// "ｌｏｃａｌｈｏｓｔ" in full-width letters is localhost by its ASCII form; a
// name without one fails before anything is asked. From a batch file, which
// is UTF-8 whatever the system's code page.
TEST_F(QuillaneGetBatch, InternationalHostIsAskedByItsAsciiForm)
{
    AddVideo("a", "a");
    const std::string fullWidth = "https://\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C"
                                  "\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94:" +
                                  std::to_string(server.Port()) + "/watch?v=a";
    const std::string noName = "https://a\xEF\xBF\xBD" "b.example/watch?v=a";
    test::WriteWholeFile(folder / "links.txt", fullWidth + "\n" + noName + "\n");

    RunResult r = RunQuillaneGet(folder.Path(), Args({"-a", "links.txt"}));

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + noName + ": Link has an invalid host name" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures["a"]);
    const std::vector<std::string> requests = server.RawRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rfind("GET /watch?v=a HTTP/1.1\r\nHost: localhost:" + std::to_string(server.Port()) + "\r\n", 0), 0u)
        << requests[0];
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
    EXPECT_NE(r.out.find(",\"skipped\":false,\"unavailable\":false,\"retries\":1,\"error\":null}"), std::string::npos) << r.out;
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
                         LinkOf("dQw4w9WgXcQ") + "\",\"playlist\":null,\"playlist_index\":null,\"size\":null,\"ok\":true,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":true,\"unavailable\":false,\"retries\":0,\"error\":null}"),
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

// Within a run a video is saved once, however many links name it, while
// the first of them still runs too (its picture comes late).
TEST_F(QuillaneGetBatch, ArchiveSavesAVideoOnceWithinARun)
{
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, id, std::chrono::milliseconds(200));
    AddVideo("aqz-KE-bpKQ", "other");
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", "-j", "3", "--page-host", pageHost, "--download-archive",
                                                      "archive.txt", id, "https://youtu.be/" + id, "aqz-KE-bpKQ",
                                                      "https://www.youtube.com/watch?v=" + id}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"skipped\":true") != std::string::npos; }),
              2);
    EXPECT_EQ(server.RequestCount(), 4u);  // a page and a picture of each video
    EXPECT_EQ(Entries(), (std::set<std::string>{"archive.txt", "image1.jpg", "image2.jpg"}));
    const std::vector<std::string> archive = Lines(test::ReadWholeFile(folder / "archive.txt"));
    EXPECT_EQ(std::set<std::string>(archive.begin(), archive.end()),
              (std::set<std::string>{"youtube " + id, "youtube aqz-KE-bpKQ"}));
    EXPECT_EQ(archive.size(), 2u);
}

// Four processes on one archive, each saving the same videos: each is
// recorded once.
TEST_F(QuillaneGetBatch, ProcessesSharingAnArchiveRecordEachVideoOnce)
{
    const std::vector<std::string> ids = {"dQw4w9WgXcQ", "aqz-KE-bpKQ", "jfKfPfyJRdk", "M7lc1UVf-VE", "9bZkp7q19f0"};
    for (const std::string& id : ids) AddVideo(id, id);
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    std::vector<std::string> args = {"-j", "2", "--page-host", pageHost, "--download-archive", folder / "archive.txt"};
    args.insert(args.end(), ids.begin(), ids.end());
    std::vector<std::unique_ptr<test::ChildProgram>> runs;
    for (int i = 0; i < 4; ++i) {
        const std::string own = folder / ("p" + std::to_string(i));
        std::filesystem::create_directory(test::FsPath(own));
        runs.push_back(std::make_unique<test::ChildProgram>(QUILLANE_GET_PATH, Args(args), own));
    }
    for (auto& run : runs) {
        const RunResult r = run->Wait();
        EXPECT_EQ(r.status, 0) << r.err;
    }
    const std::vector<std::string> archive = Lines(test::ReadWholeFile(folder / "archive.txt"));
    std::multiset<std::string> recorded(archive.begin(), archive.end());
    for (const std::string& id : ids) EXPECT_EQ(recorded.count("youtube " + id), 1u) << id;
    EXPECT_EQ(archive.size(), ids.size());
}

// The picture is saved, but the archive cannot take its line.
TEST_F(QuillaneGetBatch, ArchiveThatCannotBeWrittenFailsTheLinkInJson)
{
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, id);
    test::WriteWholeFile(folder / "archive.txt", "youtube aqz-KE-bpKQ\n");
    test::WriteProtection guard(folder / "archive.txt");
    QUILLANE_REQUIRE_PROTECTION(guard);
    const std::string pageHost = "localhost:" + std::to_string(server.Port());

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--json", "--page-host", pageHost, "--download-archive",
                                                      "archive.txt", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("quillane-get: " + id + ": cannot write archive.txt: ", 0), 0u) << r.err;
    EXPECT_NE(r.out.find("\"ok\":false,\"file\":\"" + JsonPath(Printed("image1.jpg")) + "\","), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"cannot write archive.txt: "), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures[id]);
    EXPECT_EQ(test::ReadWholeFile(folder / "archive.txt"), "youtube aqz-KE-bpKQ\n");
}

TEST_F(QuillaneGetBatch, BatchFileWithoutLinksIsNamed)
{
    AddVideo("a", "a");
    test::WriteWholeFile(folder / "empty.txt", "");
    test::WriteWholeFile(folder / "comments.txt", "# nothing yet\r\n\r\n");

    RunResult r = RunQuillaneGet(folder.Path(), Args({"-a", "empty.txt", LinkOf("a")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quillane-get: no links in empty.txt" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures["a"]);

    // No link at all: the usage error of a run given none.
    test::ChildProgram run(QUILLANE_GET_PATH, Args({"-a", "empty.txt", "-a", "comments.txt", "-a", "-"}), folder.Path(),
                           "\n");
    r = run.Wait();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillane-get: no links in empty.txt" + kEol + "quillane-get: no links in comments.txt" + kEol +
                         "quillane-get: no links in standard input" + kEol + "quillane-get: no video link given" +
                         kEol + "Try 'quillane-get --help'." + kEol);
    EXPECT_EQ(server.RequestCount(), 2u);
}

struct EndlessCase {
    const char* name;
    std::vector<std::string> args;  // "LINK" stands for the stand-in's link
    std::optional<std::string> input;
    std::string error;  // after "quillane-get: cannot read "
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class QuillaneGetInput : public QuillaneGet, public ::testing::WithParamInterface<EndlessCase> {};

// Every file it reads costs a bounded room, whatever it holds: a line over
// 64 KiB, a certificate file over 16 MiB, a device without end.
TEST_P(QuillaneGetInput, TooMuchInputIsAUsageErrorNamingTheFile)
{
    const std::string longLine(64 * 1024 + 1, 'x');
    test::WriteWholeFile(folder / "long.txt", Link() + "\n" + longLine + "\n");
    test::WriteWholeFile(folder / "long-archive.txt", "youtube dQw4w9WgXcQ\r\n" + longLine);
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args) args.push_back(a == "LINK" ? Link() : a);
    if (GetParam().error.find("16 MiB") != std::string::npos)
        test::WriteWholeFile(folder / "big.pem", test::HttpsStandIn::CaPem() + std::string(16 << 20, '#'));
    test::ChildProgram run(QUILLANE_GET_PATH, args, folder.Path(),
                           GetParam().input ? std::optional<std::string>(GetParam().input == "LONG" ? longLine : *GetParam().input)
                                            : std::nullopt);
    const RunResult r = run.Wait();
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillane-get: cannot read " + GetParam().error + kEol);
    EXPECT_EQ(server.RequestCount(), 0u);
    EXPECT_FALSE(test::HostFileExists(folder / "image1.jpg"));
}

std::vector<EndlessCase> EndlessCases()
{
    std::vector<EndlessCase> cases = {
        {"BatchFileLine", {"-a", "long.txt"}, std::nullopt, "long.txt: line 2 is longer than 64 KiB"},
        {"StandardInputLine", {"-a", "-"}, "LONG", "standard input: line 1 is longer than 64 KiB"},
        {"ArchiveLine", {"--ca-file", ".ca.pem", "--download-archive", "long-archive.txt", "LINK"}, std::nullopt,
         "long-archive.txt: line 2 is longer than 64 KiB"},
        {"CaFileSize", {"--ca-file", "big.pem", "LINK"}, std::nullopt,
         "big.pem: larger than 16 MiB, more than a bundle of certificates holds"},
    };
#ifndef _WIN32
    // Windows has no device that reads without end.
    cases.push_back({"BatchFileDevZero", {"-a", "/dev/zero"}, std::nullopt, "/dev/zero: line 1 is longer than 64 KiB"});
    cases.push_back({"ArchiveDevZero", {"--download-archive", "/dev/zero", "LINK"}, std::nullopt,
                     "/dev/zero: line 1 is longer than 64 KiB"});
    cases.push_back({"CaFileDevZero", {"--ca-file", "/dev/zero", "LINK"}, std::nullopt,
                     "/dev/zero: larger than 16 MiB, more than a bundle of certificates holds"});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Limits, QuillaneGetInput, ::testing::ValuesIn(EndlessCases()),
                         [](const auto& info) { return std::string(info.param.name); });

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
        // Built in two steps: "v" + to_string(i) meets GCC 12's false -Wrestrict.
        std::string id = "v";
        id += std::to_string(i);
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
// A full device takes no more results: the run ends, saying why, where a
// closed pipe would end it without a word.
TEST_F(QuillaneGet, AnOutputThatCannotBeWrittenIsToldAndEndsTheRun)
{
    const std::string command = "exec '" + std::string(QUILLANE_GET_PATH) + "' --ca-file '" + folder / ".ca.pem" +
                                "' '" + Link() + "' '" + Link() + "' > /dev/full";
    RunResult r = test::RunProgram("/bin/sh", {"-c", command}, folder.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: the output cannot be written: No space left on device\n");
}
#endif

#ifndef _WIN32
// Ctrl+C as the signal it is on Linux. On Windows it comes from the console
// the program shares with whoever types, and a test's child has no console.

// Video `id`, whose picture stalls half-way in for longer than any test
// waits: the stand-in tells when it got there (WaitForStallInBody).
void ServeStalledVideo(test::HttpsStandIn& server, const std::string& id)
{
    test::StandInResponse slow;
    slow.headers = {{"Content-Type", "image/jpeg"}};
    slow.body = test::MakeJpeg(640, 360);
    slow.stallInBodyAt = slow.body.size() / 2;
    slow.stallInBody = std::chrono::seconds(20);
    const std::string picture = "/vi/" + id + "/maxresdefault.jpg";
    server.Serve(picture, slow);
    server.ServePage("/watch?v=" + id, "<meta property=\"og:image\" content=\"" + server.Origin() + picture + "\">");
}

TEST_F(QuillaneGetBatch, CtrlCStopsAtOnceAndLeavesOnlyWholeFiles)
{
    AddVideo("a", "a");
    ServeStalledVideo(server, "b");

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
    ServeStalledVideo(server, "b");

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

// A playlist of twelve videos in two parts (eight, then four), served with
// its pictures; the program reads it from the page host.
class QuillaneGetPlaylist : public QuillaneGetBatch {
protected:
    void SetUp() override
    {
        QuillaneGetBatch::SetUp();
        std::vector<test::FixtureVideo> first, second;
        for (int n = 1; n <= 12; ++n) {
            std::string id = "pl" + std::to_string(n);
            id.resize(11, '-');
            ids.push_back(id);
            (n <= 8 ? first : second).push_back({id, "Song " + std::to_string(n)});
            pictures[id] = test::MakeJpeg(20 + n, 9);
            server.ServeBytes("/vi/" + id + "/maxresdefault.jpg", pictures[id]);
        }
        server.ServePage("/playlist?list=PLtwelve", test::PlaylistPage("Twelve", "PLtwelve", first, "MORE"));
        test::ServeContinuations(server, {{"MORE", test::ContinuationAnswer(second, "")}});
    }
    std::vector<std::string> ListingArgs(std::vector<std::string> more) const
    {
        const std::string host = "localhost:" + std::to_string(server.Port());
        more.insert(more.begin(), {"--thumbnail-host", host, "--page-host", host});
        more.push_back("https://www.youtube.com/playlist?list=PLtwelve");
        return Args(more);
    }

    std::vector<std::string> ids;
};

TEST_F(QuillaneGetPlaylist, SavesEachVideoInOrderWithOneRequestAVideo)
{
    RunResult r = RunQuillaneGet(folder.Path(), ListingArgs({"--size", "maxres", "-j", "4", "-o",
                                                             "%(playlist_index)s %(id)s.%(ext)s"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected;
    for (int n = 1; n <= 12; ++n) {
        std::string name = n < 10 ? "0" : "";
        name.append(std::to_string(n)).append(" ").append(ids[n - 1]).append(".jpg");
        expected.insert(name);
        EXPECT_EQ(test::ReadWholeFile(folder / name), pictures[ids[n - 1]]) << name;
    }
    EXPECT_EQ(Entries(), expected);
    // The page, one continuation, twelve pictures.
    EXPECT_EQ(server.RequestCount(), 14u);
}

TEST_F(QuillaneGetPlaylist, ListsItsVideosAsJsonAndTakesOnlyTheItemsAsked)
{
    RunResult r = RunQuillaneGet(folder.Path(), ListingArgs({"--list-videos", "--json", "--playlist-items", "2,-1"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"playlist\":\"Twelve\",\"playlist_id\":\"PLtwelve\",\"playlist_index\":2,\"id\":\"" +
                         ids[1] + "\",\"title\":\"Song 2\",\"kind\":\"video\",\"unavailable\":false}" + kEol +
                         "{\"playlist\":\"Twelve\",\"playlist_id\":\"PLtwelve\",\"playlist_index\":12,\"id\":\"" +
                         ids[11] + "\",\"title\":\"Song 12\",\"kind\":\"video\",\"unavailable\":false}" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    RunResult bad = RunQuillaneGet(folder.Path(), ListingArgs({"--playlist-items", "1,,2"}));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--playlist-items takes indices and ranges"), std::string::npos) << bad.err;
    EXPECT_EQ(server.RequestCount(), 2u);  // the page and its continuation, of the first run
}

TEST_F(QuillaneGetPlaylist, AMissingPlaylistIsTheServicesTextAndStatus1)
{
    server.ServePage("/playlist?list=PLtwelve", test::AlertPage("The playlist does not exist."));
    RunResult r = RunQuillaneGet(folder.Path(), ListingArgs({"--size", "maxres"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: https://www.youtube.com/playlist?list=PLtwelve: The playlist does not exist." + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

}  // namespace
}  // namespace quillane

// quillane-get's whole runs in process: its arguments, its standard input,
// its output and its exit status, the files it leaves in the sandbox's
// current folder, against the HTTPS stand-in.

#include "cli/QuillaneGet.h"

#include "platform/NameLimit.h"
#include "platform/Paths.h"
#include "platform/Text.h"

#include "support/CapturedRun.h"
#include "support/CapturedStream.h"
#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"
#include "support/WriteProtection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace quillane {
namespace {

// A run in process writes to binary streams: its lines end in "\n" on every system.
const std::string kEol = "\n";

// What a run printed, and how it ended.
struct RunResult {
    // Stays -1 only if RunQuillaneGet never returned into it; RunGet always overwrites it with the
    // exit code, which these tests read as 0 for success, 1 when any link failed and 2 for a usage
    // error.
    int status = -1;
    // Everything the run wrote to its output stream, read back whole once the run has returned,
    // with lines ending in kEol.
    std::string out;
    // Everything the run wrote to its error stream: the "quillane-get: <link>: <reason>" lines,
    // retry notices and usage messages.
    std::string err;
};

// The sandbox's current folder, which the run's relative names land in.
class CurrentFolder {
public:
    // Holds a reference, not a copy, so a CurrentFolder must not outlive the fixture's roots; the
    // path is asked of the roots on every call rather than kept.
    explicit CurrentFolder(const test::SandboxedRoots& roots) : m_roots(roots) {}
    std::string Path() const { return m_roots.CurrentFolder(); }
    // Always joins with a forward slash, so a nested name such as "shots/hqdefault/x.jpg" passes
    // through as written and the same expression serves every system.
    std::string operator/(const std::string& name) const { return Path() + "/" + name; }

private:
    // Bound to the fixture's sandbox roots, which the base class owns and sets up.
    const test::SandboxedRoots& m_roots;
};

// Each test gets a sandbox, a local HTTPS server and the services that trust it from
// test::InProcessRun, and runs the program in this same process through RunGet.
class WholeRun : public test::InProcessRun {
protected:
    // The base SetUp must run first: the server, the roots and the services used below all come
    // from it.
    void SetUp() override
    {
        test::InProcessRun::SetUp();
        // A 32x18 JPEG, the bytes the plain tests expect to find saved.
        picture = test::MakeJpeg(32, 18);
        // The og:image target of the watch page below: what the program fetches after it has read
        // the page.
        server.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
        // The page carries og:title "Clip", the name --title-name saves under, and og:image
        // pointing back at this server's picture.
        server.ServePage("/watch?v=abc", "<meta property=\"og:title\" content=\"Clip\"><meta property=\"og:image\" content=\"" +
                                             server.Origin() + "/vi/abc/maxresdefault.jpg\">");
    }
    // The watch link of the one video SetUp serves; a run given it fetches the page, then the
    // picture.
    std::string Link() const { return server.Origin() + "/watch?v=abc"; }

    // RunQuillaneGet with `args` and `in` as its standard input, what it
    // printed read back.
    RunResult RunGet(const std::vector<std::string>& args, const std::string& in = "")
    {
        // The three streams live under the sandbox's root, outside the current folder, so the
        // Entries() checks never count them.
        test::CapturedStream input(roots.Root() / "in.txt"), out(roots.Root() / "out.txt"), err(roots.Root() / "err.txt");
        // The whole input is written before the run starts; an empty `in` writes nothing, which
        // the program reads as empty input.
        std::fwrite(in.data(), 1, in.size(), input.File());
        // Without the rewind the program would start reading at the end of what was just written
        // and see no input at all.
        std::rewind(input.File());
        RunResult r;
        // The run is synchronous: when it returns, every job it started has finished writing to
        // both streams.
        r.status = RunQuillaneGet(args, input.File(), out.File(), err.File(), services);
        // The streams are read back only after the run has returned, so each holds its complete
        // output.
        r.out = out.Text();
        r.err = err.Text();
        return r;
    }

    // Built from the base class's roots, which are initialised before any member of this class.
    CurrentFolder folder{roots};
    // The bytes of the picture SetUp serves; compared against what a run leaves on disk.
    std::string picture;
};

// Several videos from one stand-in: /watch?v=<id> links /vi/<id>/maxresdefault.jpg,
// each with a picture of its own.
class WholeRunBatch : public WholeRun {
protected:
    // Adds the video to the fixture's own server; AddVideoTo serves it on another one, such as a
    // server that keeps connections alive.
    void AddVideo(const std::string& id, const std::string& title, std::chrono::milliseconds pictureDelay = {})
    {
        AddVideoTo(server, id, title, pictureDelay);
    }
    // Each call records the video's picture in `pictures` under its id, whichever server serves
    // it.
    void AddVideoTo(test::HttpsStandIn& on, const std::string& id, const std::string& title,
                    std::chrono::milliseconds pictureDelay = {})
    {
        // The width is 16 plus the number of pictures already kept, so each new id gets different
        // bytes: the first is 16x9, the second 17x9; an id added twice reuses its slot.
        pictures[id] = test::MakeJpeg(16 + static_cast<int>(pictures.size()), 9);
        // Serves the watch page and the picture, the picture answering only after `pictureDelay`;
        // tests use the delay to make links finish out of order.
        test::ServeVideo(on, id, title, pictures[id], pictureDelay);
    }
    // Always on the fixture's server, even for videos added to another server with AddVideoTo.
    std::string LinkOf(const std::string& id) const { return server.Origin() + "/watch?v=" + id; }
    // A saved file's path as the program prints it; `name` in Windows' form.
    static std::string Printed(const std::string& name) { return FullHostPath(Utf8ToString(name)); }
    // The services trust the stand-in already.
    std::vector<std::string> Args(std::vector<std::string> more) const { return more; }
    // Lists only the top level of the current folder, not recursively: a made subfolder counts as
    // one entry, and a leftover partial or hidden file would show up here.
    std::set<std::string> Entries() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(test::FsPath(folder.Path())))
            names.insert(test::HostString(entry.path().filename()));
        return names;
    }

    // Each video's id mapped to the exact bytes it is served with, for comparing against saved
    // files.
    std::map<std::string, std::string> pictures;
};

using test::Lines;

// The four progress lines each link prints, in this order, before its saved path; a link that
// fails prints the first of them and then "Currently: Stopped due to error".
const std::vector<std::string> kStages = {"Currently: Attempting to acess link", "obtaining file name",
                                          "Attempting Download", "Currently: Finished Download Sucessfully"};

// --title-name saves under og:title as Clip.jpg, and --show-link prints the picture link the page
// gave.
TEST_F(WholeRun, TitleNameAndShowLink)
{
    RunResult r = RunGet({"--title-name", "--show-link", Link()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Thumbnail Link: " + server.Origin() + "/vi/abc/maxresdefault.jpg" + kEol), std::string::npos)
        << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "Clip.jpg"), picture);
}

// One good link and one the server lacks: the good one is still saved as image1.jpg, and the run
// exits 1 for the other.
TEST_F(WholeRun, ExitsNonZeroWhenAnyLinkFails)
{
    RunResult r = RunGet({Link(), server.Origin() + "/watch?v=gone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Currently: Stopped due to error" + kEol), std::string::npos);
    EXPECT_NE(r.err.find("quillane-get: " + server.Origin() + "/watch?v=gone: HTTP/1.1 404 Not Found"), std::string::npos)
        << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

// No arguments and an unknown option both exit 2; --help exits 0 and its output begins with the
// usage line, which rfind at position 0 tests for.
TEST_F(WholeRun, UsageErrors)
{
    EXPECT_EQ(RunGet({}).status, 2);
    EXPECT_EQ(RunGet({"--nope", Link()}).status, 2);
    RunResult help = RunGet({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: quillane-get", 0), 0u);
    EXPECT_EQ(RunGet({"--version"}).out, std::string("quillane-get ") + QUILLANE_VERSION + kEol);
}
// Links come from arguments, batch files and standard input, and are taken in the order they
// appear on the command line.
TEST_F(WholeRunBatch, LinksFromArgumentsAndBatchFilesInOrder)
{
    for (const char* id : {"a", "b", "c", "d"}) AddVideo(id, id);
    // Comment lines and blank lines are skipped, while the spaces and the CR around b's link are
    // trimmed, so b is the file's only link.
    test::WriteWholeFile(folder / "list.txt", "# my list\n\n  " + LinkOf("b") + "  \r\n# done\n");
    // "--batch-file -" reads standard input, here a blank line and then c's link, so the order is
    // a, b, c, d.
    RunResult r = RunGet(Args({LinkOf("a"), "-a", "list.txt", "--batch-file", "-", LinkOf("d")}), "\n" + LinkOf("c") + "\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // One job: the output of today, link after link.
    std::string expected;
    // The files are numbered in link order: a gets image1.jpg and d gets image4.jpg, each after
    // its four stage lines.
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

// Batch files are read before any link is fetched: a missing one is a usage error, exit 2, and the
// server sees no request at all.
TEST_F(WholeRunBatch, UnreadableBatchFileIsAUsageError)
{
    AddVideo("a", "a");
    RunResult r = RunGet(Args({LinkOf("a"), "-a", "missing.txt"}));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("quillane-get: cannot read missing.txt: ", 0), 0u) << r.err;
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Three jobs share one output stream, yet no link's lines are interleaved with another's, and no
// two saves land on the same number.
TEST_F(WholeRunBatch, JobsPrintEachLinksLinesTogetherAndNeverShareANumber)
{
    // The later links answer sooner, so that the links end out of their order.
    const std::vector<std::string> ids = {"a", "b", "c", "d", "e", "f"};
    // With six ids the delays run from 360 ms for a down to 60 ms for f.
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], ids[i], std::chrono::milliseconds(60 * (ids.size() - i)));
    std::vector<std::string> args;
    for (const std::string& id : ids) args.push_back(LinkOf(id));
    // The failing link sits between c and d, so there are seven links in all; "-j 3" is then put
    // in front of every link.
    args.insert(args.begin() + 3, server.Origin() + "/watch?v=gone");
    args.insert(args.begin(), {"-j", "3"});

    RunResult r = RunGet(Args(args));
    EXPECT_EQ(r.status, 1);
    // Exactly one error line, the failing link's; the six good links add nothing to the error
    // stream.
    EXPECT_EQ(r.err, "quillane-get: " + server.Origin() + "/watch?v=gone: HTTP/1.1 404 Not Found" + kEol);

    // Each link's lines stand together: its stages, then its file.
    const std::vector<std::string> lines = Lines(r.out);
    std::set<std::string> files;
    int failed = 0;
    // Walks the output block by block: a failed link takes two lines and a saved one takes five,
    // so an interleaved line breaks one of the ASSERTs.
    for (size_t at = 0; at < lines.size();) {
        ASSERT_EQ(lines[at], kStages[0]) << r.out;
        if (at + 1 < lines.size() && lines[at + 1] == "Currently: Stopped due to error") {
            ++failed;
            at += 2;
            continue;
        }
        // A saved link needs its four stages and its path; fewer lines left means a block was cut.
        ASSERT_LE(at + 5, lines.size()) << r.out;
        for (size_t k = 0; k < kStages.size(); ++k) ASSERT_EQ(lines[at + k], kStages[k]) << r.out;
        // The fifth line of a block is the saved file's path as it is printed.
        files.insert(lines[at + 4]);
        at += 5;
    }
    EXPECT_EQ(failed, 1);
    std::set<std::string> expectedFiles, saved, served;
    // Whatever order the links finish in, the six saved ones take image1.jpg to image6.jpg, and
    // the failed link takes no number.
    for (int n = 1; n <= 6; ++n) expectedFiles.insert(Printed("image" + std::to_string(n) + ".jpg"));
    EXPECT_EQ(files, expectedFiles);
    // Each printed path is read back; equal sets of bytes mean every picture survived under some
    // name.
    for (const std::string& file : files) saved.insert(test::ReadWholeFile(file));
    for (const auto& [id, bytes] : pictures) served.insert(bytes);
    EXPECT_EQ(saved, served);  // six names, six pictures: none replaced another
    // Exactly six entries: the failed link left no file behind.
    EXPECT_EQ(Entries().size(), 6u);
}

// Four links with one title share a single name; the file must hold d's picture, the last link's
// on the command line, even though d finishes first.
TEST_F(WholeRunBatch, SharedTitleKeepsTheLaterLinksPictureWhicheverEndsFirst)
{
    // The first link's picture comes last, the last link's first.
    const std::vector<std::string> ids = {"a", "b", "c", "d"};
    // Delays of 450, 300, 150 and 0 ms make a finish last and d first.
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], "Same", std::chrono::milliseconds(150 * (ids.size() - 1 - i)));
    std::vector<std::string> args = {"--title-name", "-j", "4"};
    for (const std::string& id : ids) args.push_back(LinkOf(id));

    RunResult r = RunGet(Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Same.jpg"), pictures["d"]);
    // One entry only, so no temporary file from any of the four saves is left beside it.
    EXPECT_EQ(Entries(), std::set<std::string>{"Same.jpg"});  // no half or hidden file beside it
    const std::vector<std::string> lines = Lines(r.out);
    // Every link still reports the shared path as its saved file.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), Printed("Same.jpg")), 4);
}

// On a server that keeps connections open, three videos make six requests (a page and a picture
// each) over a single connection, and every request has the same exact form.
TEST_F(WholeRunBatch, ConnectionsAreReusedAndEveryRequestKeepsItsForm)
{
    // A second server of its own; the fixture's server stays unused in this test.
    test::HttpsStandIn keeping({.keepAlive = true});
    std::vector<std::string> args;
    for (const char* id : {"a", "b", "c"}) {
        AddVideoTo(keeping, id, id);
        args.push_back(keeping.Origin() + "/watch?v=" + id);
    }
    RunResult r = RunGet(Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(keeping.RequestCount(), 6u);
    EXPECT_EQ(keeping.ConnectionCount(), 1u);
    const std::string host = "Host: localhost:" + std::to_string(keeping.Port()) + "\r\n";
    for (const std::string& request : keeping.RawRequests()) {
        // The target is whatever lies between "GET " (four characters) and the next space.
        const std::string target = request.substr(4, request.find(' ', 4) - 4);
        // Pages and pictures alike: the request line, Host with its port, Accept and User-Agent, a
        // blank line, and no other header.
        EXPECT_EQ(request, "GET " + target + " HTTP/1.1\r\n" + host +
                               "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8\r\n"
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n\r\n");
    }
}

// --json writes one object per link, in a fixed field order, and escapes the title as JSON
// requires.
TEST_F(WholeRunBatch, JsonGivesOneObjectPerLink)
{
    // A backslash, a tab, a control character and a letter beyond ASCII.
    AddVideo("a", "C:\\dir\t\x01 It\xE2\x80\x99s");
    // The server has no page for "gone", so that link fails with 404 while the first is saved.
    RunResult r = RunGet(Args({"--json", LinkOf("a"), LinkOf("gone")}));
    EXPECT_EQ(r.status, 1);
    const std::string thumbnail = server.Origin() + "/vi/a/maxresdefault.jpg";
    // The file's path as JSON writes it: each backslash of a Windows path doubled.
    std::string file;
    // Only backslashes are doubled; a POSIX path comes through unchanged.
    for (char c : Printed("image1.jpg")) file += c == '\\' ? std::string("\\\\") : std::string(1, c);
    EXPECT_EQ(r.out, "{\"link\":\"" + LinkOf("a") + "\",\"id\":null,\"page\":\"" + LinkOf("a") + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,\"file\":\"" + file +
                         "\",\"title\":\"C:\\\\dir\\t\\u0001 It\xE2\x80\x99s\",\"thumbnail_link\":\"" + thumbnail +
                         "\",\"bytes\":" + std::to_string(pictures["a"].size()) + ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}" + kEol +
                         "{\"link\":\"" + LinkOf("gone") + "\",\"id\":null,\"page\":\"" + LinkOf("gone") +
                         "\",\"playlist\":null,\"playlist_index\":null,\"size\":null,\"ok\":false,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":\"HTTP/1.1 404 Not Found\"}" + kEol);
    // In JSON mode a failure is still reported on the error stream as well.
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("gone") + ": HTTP/1.1 404 Not Found" + kEol);
}

// The stand-in plays the page host through --page-host, and the short-link
// host too: it answers the Share link's own path with a redirect, as youtu.be
// does, which the request form never follows.
TEST_F(WholeRunBatch, ShareLinkFetchesTheWatchPageAndExactLinkTheLinkItself)
{
    // An id of the service's form, which a youtu.be link or an embed link yields.
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, "Shared");
    // A redirect on the short link's path: only a program that requested the short link itself
    // would ever meet it.
    test::StandInResponse redirect;
    redirect.statusLine = "HTTP/1.1 303 See Other";
    redirect.headers = {{"Location", LinkOf(id)}};
    // The path and query exactly as the youtu.be link below carries them.
    server.Serve("/" + id + "?si=H2kZ4bW0lCq1xYtE", redirect);
    // Given as --page-host, this makes the program fetch the watch page of an id from this server.
    const std::string pageHost = "localhost:" + std::to_string(server.Port());

    // The youtu.be link is never requested; its id yields the watch page on the page host, while
    // JSON's "link" keeps the link as given and "page" shows the page that was fetched.
    RunResult r = RunGet(
                                 Args({"--json", "--page-host", pageHost, "https://youtu.be/" + id + "?si=H2kZ4bW0lCq1xYtE"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("{\"link\":\"https://youtu.be/" + id + "?si=H2kZ4bW0lCq1xYtE\",\"id\":\"" + id +
                              "\",\"page\":\"" + LinkOf(id) + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,",
                          0),
              0u)
        << r.out;
    // The picture named by that watch page's og:image is saved as the first numbered file.
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures[id]);

    // The service's host on its own port, its id's characters escaped.
    r = RunGet(Args({"--json", "--page-host", pageHost,
                                            "https://youtube-nocookie.com.:443/embed/dQw4w9WgX%63Q"}));
    // The host with a trailing dot and the default port, and a percent-escaped letter in the id,
    // still give the same id and watch page.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"id\":\"" + id + "\",\"page\":\"" + LinkOf(id) + "\",\"playlist\":null,\"playlist_index\":null,\"size\":\"og\",\"ok\":true,"),
              std::string::npos)
        << r.out;

    // The same path fetched as given meets the redirect, and fails on it.
    const std::string asGiven = server.Origin() + "/" + id + "?si=H2kZ4bW0lCq1xYtE";
    // --exact-link requests the given link itself, meets the 303, does not follow it, and fails
    // with its status line.
    r = RunGet(Args({"--exact-link", asGiven}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + asGiven + ": HTTP/1.1 303 See Other" + kEol);

    // A bare id is no link at all when taken as given.
    const size_t requests = server.RequestCount();
    // "--" ends the options, so the bare id is taken as a link, and as a link it has no host.
    r = RunGet(Args({"--exact-link", "--", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + id + ": Link has no host" + kEol);
    // No request was made for it: the link fails before anything is asked.
    EXPECT_EQ(server.RequestCount(), requests);
}

// A path as JSON writes it: each backslash of a Windows path doubled.
std::string JsonPath(const std::string& path)
{
    // Every other character, control characters included, is copied unchanged; only backslashes
    // are doubled.
    std::string json;
    for (char c : path) json += c == '\\' ? std::string("\\\\") : std::string(1, c);
    return json;
}

// The picture host as the stand-in plays it through --thumbnail-host: the
// sizes a video lacks answer 404 with a grey JPEG, as the real host does.
class WholeRunSizes : public WholeRunBatch {
protected:
    // Every size of kId and its WebP form answers 404 until a test serves one again; the later
    // Serve call replaces the answer, as the tests that succeed show.
    void SetUp() override
    {
        WholeRunBatch::SetUp();
        // Also serves kId's watch page titled "Sized" and a maxresdefault.jpg, which the Missing
        // calls below replace with a 404.
        AddVideo(kId, "Sized");
        // 120x90, the body every missing size answers with; it is a valid JPEG so that only the
        // status can tell it is missing.
        placeholder = test::MakeJpeg(120, 90);
        // Seven names, the same for /vi/ JPEGs and /vi_webp/ WebPs.
        for (const char* file : {"maxresdefault", "hq720", "sddefault", "hqdefault", "mqdefault", "default", "oardefault"}) {
            Missing("/vi/" + std::string(kId) + "/" + file + ".jpg");
            Missing("/vi_webp/" + std::string(kId) + "/" + file + ".webp");
        }
    }
    // A 404 whose body and content type both look like a picture: a program that judged by body or
    // type would save it.
    void Missing(const std::string& target)
    {
        test::StandInResponse r;
        r.statusLine = "HTTP/1.1 404 Not Found";
        r.headers = {{"Content-Type", "image/jpeg"}};
        r.body = placeholder;
        server.Serve(target, r);
    }
    // Sends both page and picture requests to this server, whatever host a link names.
    std::vector<std::string> SizeArgs(std::vector<std::string> more) const
    {
        more.insert(more.begin(), {"--thumbnail-host", Host(), "--page-host", Host()});
        return Args(more);
    }
    // Host and port without a scheme, the form --thumbnail-host and --page-host take.
    std::string Host() const { return "localhost:" + std::to_string(server.Port()); }
    // The full link of a path on this server, as the program prints it in --show-link, JSON and
    // listings.
    std::string Picture(const std::string& path) const { return server.Origin() + path; }
    // Counts only the watch-page requests among all requests made so far.
    size_t PageRequests() const
    {
        const std::vector<std::string> requests = server.RawRequests();
        return std::count_if(requests.begin(), requests.end(),
                             [](const std::string& r) { return r.rfind("GET /watch", 0) == 0; });
    }

    // The instantiation rows below spell this id out literally, so they must change with it.
    static constexpr const char* kId = "aqz-KE-bpKQ";
    // Filled in SetUp; tests that set their own answers reuse it as a valid JPEG body.
    std::string placeholder;
};

// With --size best the sizes are tried from the largest: maxres and hq720 answer 404, sd answers
// with a picture, and no watch page is read.
TEST_F(WholeRunSizes, BestTakesTheFirstSizeAnsweredWith2xxAndNoPage)
{
    // 64x48, distinct from the placeholder, so the saved file shows which answer was kept.
    const std::string sd = test::MakeJpeg(64, 48);
    server.ServeBytes("/vi/" + std::string(kId) + "/sddefault.jpg", sd);
    // A bare id is a link of its own, and JSON's "link" repeats it as given.
    RunResult r = RunGet(SizeArgs({"--json", "--size", "best", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId +
                         "\",\"page\":null,\"playlist\":null,\"playlist_index\":null,\"size\":\"sd\",\"ok\":true,\"file\":\"" + JsonPath(Printed("image1.jpg")) +
                         "\",\"title\":null,\"thumbnail_link\":\"" + Picture("/vi/" + std::string(kId) + "/sddefault.jpg") +
                         "\",\"bytes\":" + std::to_string(sd.size()) + ",\"skipped\":false,\"unavailable\":false,\"retries\":0,\"error\":null}" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), sd);
    EXPECT_EQ(PageRequests(), 0u);
    // Three requests: the two missing sizes and then the size that answered.
    EXPECT_EQ(server.RequestCount(), 3u);  // maxres, hq720, then sd

    // The link shown is the one saved, not the first one tried.
    r = RunGet(SizeArgs({"--show-link", "--size", "best", kId}));
    // A second run of the same setup; the request count is no longer checked.
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Thumbnail Link: " + Picture("/vi/" + std::string(kId) + "/sddefault.jpg")), 1)
        << r.out;
    // The sizes tried and missing appear nowhere in the output, not only not as the shown link.
    EXPECT_EQ(r.out.find("maxresdefault"), std::string::npos) << r.out;
}

// A 404 is never saved even with a valid JPEG body; the link fails with the status line, and
// nothing is left behind.
TEST_F(WholeRunSizes, AMissingSizeIsNeverSavedWhateverItsBody)
{
    RunResult r = RunGet(SizeArgs({"--size", "maxres", "https://youtu.be/" + std::string(kId)}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: https://youtu.be/" + std::string(kId) + ": HTTP/1.1 404 Not Found" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // Nothing answered 2xx: best fails on the last answer, and saves nothing either.
    r = RunGet(SizeArgs({"--size", "best", kId}));
    // Best fails with exit 1 once every size has answered 404, with nothing saved.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

// A size link needs no page for its picture; --title-name alone makes it read the page, once, for
// "Sized".
TEST_F(WholeRunSizes, TitleNameFetchesThePageForTheTitleOnly)
{
    const std::string hq = test::MakeJpeg(48, 36);
    server.ServeBytes("/vi/" + std::string(kId) + "/hqdefault.jpg", hq);
    RunResult r = RunGet(SizeArgs({"--size", "hq", "--title-name", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Sized.jpg"), hq);
    EXPECT_EQ(PageRequests(), 1u);
}

// This server's own watch link gives no video id here, as the error text shows, so both a size and
// %(id)s in a template fail.
TEST_F(WholeRunSizes, ALinkWithoutAnIdFailsWithoutARequest)
{
    // A size needs the id, and so does a template's %(id)s.
    for (const std::vector<std::string>& needsId : {std::vector<std::string>{"--size", "best"}, {"-o", "%(id)s.jpg"}}) {
        std::vector<std::string> args = needsId;
        args.push_back(LinkOf(kId));
        RunResult r = RunGet(SizeArgs(args));
        EXPECT_EQ(r.status, 1) << needsId[0];
        EXPECT_EQ(r.err, "quillane-get: " + LinkOf(kId) + ": no video id in the link" + kEol) << needsId[0];
    }
    // Neither case made a request: the link fails before anything is asked.
    EXPECT_EQ(server.RequestCount(), 0u);
}

// Numbering counts only files with the picture's own extension: image1.webp is taken, while
// image2.jpg does not block image2.webp.
TEST_F(WholeRunSizes, WebpIsSavedUnderItsOwnExtensionAndNumbers)
{
    test::WriteWholeFile(folder / "image1.webp", "taken");
    test::WriteWholeFile(folder / "image2.jpg", "a JPEG's number does not count");
    const std::string webp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
    // The content type is image/webp here; whether the body really is a WebP is judged from its
    // bytes, as the next run shows.
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", webp, "image/webp");
    RunResult r = RunGet(SizeArgs({"--format", "webp", "--size", "best", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image2.webp"), webp);

    // A body that is no WebP fails, as a JPEG's would, and is not saved.
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", "<html>", "image/webp");
    // HTML under an image/webp type is refused as HTML, with exit 1.
    r = RunGet(SizeArgs({"--format", "webp", "--size", "hq", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": the answer is HTML, not a picture" + kEol);
    // The folder holds just the two files written before the runs and the WebP saved by the first
    // run; the failed save added nothing.
    EXPECT_EQ(Entries(), (std::set<std::string>{"image1.webp", "image2.jpg", "image2.webp"}));
}

// --list-thumbnails asks for every size, reports each one's status, bytes and pixel size, and
// saves nothing; here only maxres answers with a picture.
TEST_F(WholeRunSizes, ListTellsEachSizeAndSavesNothing)
{
    const std::string maxres = test::MakeJpeg(1280, 720);
    server.ServeBytes("/vi/" + std::string(kId) + "/maxresdefault.jpg", maxres);
    RunResult r = RunGet(SizeArgs({"--list-thumbnails", "--json", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The object for the whole link; its "thumbnails" array holds one object per size, in the
    // order the host keeps them.
    std::string expected = "{\"link\":\"" + std::string(kId) + "\",\"id\":\"" + kId + "\",\"ok\":true,\"thumbnails\":[";
    // Every size the host keeps, oar too: a plain video's answers 404.
    const char* sizes[][2] = {{"maxres", "maxresdefault"}, {"hq720", "hq720"}, {"sd", "sddefault"}, {"hq", "hqdefault"},
                              {"mq", "mqdefault"},         {"default", "default"}, {"oar", "oardefault"}};
    // maxres comes first and is the one found, so the comma is put before every later element and
    // never before the first.
    for (const auto& [name, file] : sizes) {
        // Only maxres was served a picture; every other size meets SetUp's 404.
        const bool found = std::string(name) == "maxres";
        expected += std::string(found ? "" : ",") + "{\"size\":\"" + name + "\",\"link\":\"" +
                    Picture("/vi/" + std::string(kId) + "/" + file + ".jpg") + "\",\"status\":" + (found ? "200" : "404") +
                    ",\"bytes\":" + (found ? std::to_string(maxres.size()) : "null") +
                    ",\"width\":" + (found ? "1280" : "null") + ",\"height\":" + (found ? "720" : "null") +
                    ",\"error\":" + (found ? "null" : "\"HTTP/1.1 404 Not Found\"") + "}";
    }
    // The whole link is "ok" although six of its sizes are missing: a 404 is an answer, not a
    // failure.
    EXPECT_EQ(r.out, expected + "],\"retries\":0,\"error\":null}" + kEol);
    // A listing saves nothing, not even the size that answered.
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // With --format webp the listing asks the /vi_webp/ links and names the .webp files.
    r = RunGet(SizeArgs({"--list-thumbnails", "--format", "webp", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("  hq       404          -          -  " + Picture("/vi_webp/" + std::string(kId) + "/hqdefault.webp")),
              std::string::npos)
        << r.out;
}

// What the largest size answers under --size best: only 404 and 410 say the
// host lacks it; any other failure, one that outlasted its retries too, fails
// the link on it.
struct FirstSizeRow {
    // The parameter's test name and its PrintTo output.
    const char* name;
    // The status line maxresdefault.jpg answers with, always with a JPEG body.
    const char* statusLine;
    // True when best should go on to the next size, false when the link should fail on this
    // answer.
    bool movesOn;
};

// gtest prints the row by its name instead of its raw bytes.
void PrintTo(const FirstSizeRow& r, std::ostream* os) { *os << r.name; }

class WholeRunBest : public WholeRunSizes, public ::testing::WithParamInterface<FirstSizeRow> {};

// Only the first size's answer changes from row to row; sd always has a picture, so the row
// decides whether best ever reaches it.
TEST_P(WholeRunBest, MovesOnOnlyPastAMissingSize)
{
    const std::string id = kId;
    test::StandInResponse first;
    first.statusLine = GetParam().statusLine;
    first.headers = {{"Content-Type", "image/jpeg"}};
    first.body = placeholder;
    // Replaces SetUp's 404 for maxres with this row's answer.
    server.Serve("/vi/" + id + "/maxresdefault.jpg", first);
    const std::string sd = test::MakeJpeg(64, 48);
    server.ServeBytes("/vi/" + id + "/sddefault.jpg", sd);

    // No retries, so a 503 or a 429 is asked once and not again.
    RunResult r = RunGet(SizeArgs({"--retries", "0", "--json", "--size", "best", id}));

    // 404 and 410 count as missing sizes; any other status fails the link on the spot.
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

// The last argument names each instantiated test by its row, e.g.
// Answers/WholeRunBest.MovesOnOnlyPastAMissingSize/Gone.
INSTANTIATE_TEST_SUITE_P(
    Answers, WholeRunBest,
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
    // The row's test name.
    const char* name;
    // When true the link is a /shorts/ link, otherwise the bare id.
    bool shortsLink;
    // Options placed before the "-o %(size)s.%(ext)s" template and the link.
    std::vector<std::string> args;
    // Where the host has a picture: each is a distinct one.
    std::vector<std::string> served;
    // The path served whose picture is saved, and the name it is saved as.
    std::string saved;
    // The expected name in the current folder, the host's file name with the picture's extension.
    std::string file;
    // How many requests the run makes: e.g. best of a plain video tries maxres, hq720, sd, hq, mq
    // and default, six in all, and never reaches oar.
    size_t requests;
};

void PrintTo(const NamedSizeRow& r, std::ostream* os) { *os << r.name; }

class WholeRunNamedSizes : public WholeRunSizes, public ::testing::WithParamInterface<NamedSizeRow> {};

// Each served path gets its own picture; every other size keeps SetUp's 404.
TEST_P(WholeRunNamedSizes, SavesThePictureUnderTheHostsName)
{
    const NamedSizeRow& row = GetParam();
    const std::string id = kId;
    std::map<std::string, std::string> pictures;
    int n = 0;
    for (const std::string& path : row.served) {
        ++n;
        // find returning 0 means the path starts with /vi_webp/.
        const bool webp = path.find("/vi_webp/") == 0;
        // The n-th path gets a JPEG 40+n wide or a WebP 100+n wide, so no two pictures match.
        pictures[path] = webp ? test::MakeWebpHeader(100 + n, 50, test::WebpChunk::Lossy) : test::MakeJpeg(40 + n, 30);
        server.ServeBytes(path, pictures[path], webp ? "image/webp" : "image/jpeg");
    }
    std::vector<std::string> args = row.args;
    // The template is always appended after the row's own options, and the link last.
    args.insert(args.end(), {"-o", "%(size)s.%(ext)s", row.shortsLink ? "https://www.youtube.com/shorts/" + id : id});

    RunResult r = RunGet(SizeArgs(args));

    EXPECT_EQ(r.status, 0) << r.err;
    // Exactly one file, so a size tried and missing left nothing behind.
    EXPECT_EQ(Entries(), std::set<std::string>{row.file});
    EXPECT_EQ(test::ReadWholeFile(folder / row.file), pictures[row.saved]);
    // The count shows which sizes best asked before it stopped.
    EXPECT_EQ(server.RequestCount(), row.requests);
    // Neither a size nor the %(size)s and %(ext)s template reads the watch page.
    EXPECT_EQ(PageRequests(), 0u);
}

// BestOfAShortsLinkWithoutOarMovesOn makes two requests, oar's 404 and then maxres;
// BestOfAVideoTakesHq720AfterMaxres makes maxres's 404 and then hq720.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WholeRunNamedSizes,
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

// For a /shorts/ link the listing puts oar first and then the other sizes in their usual order.
TEST_F(WholeRunSizes, ListOfAShortsLinkTellsOarFirst)
{
    const std::string id = kId;
    const std::string oar = test::MakeJpeg(90, 160);
    server.ServeBytes("/vi/" + id + "/oardefault.jpg", oar);
    RunResult r = RunGet(SizeArgs({"--list-thumbnails", "https://youtube.com/shorts/" + id}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // Eight lines: one line before the seven size rows.
    ASSERT_EQ(lines.size(), 8u) << r.out;
    // The bytes and the pixel size are each right-aligned in nine columns after two spaces: a
    // four-digit byte count gets five spaces in front, and "90x160" gets three more after the
    // bytes.
    EXPECT_EQ(lines[1], "  oar      200  " + std::string(9 - std::to_string(oar.size()).size(), ' ') +
                            std::to_string(oar.size()) + "     90x160  " + Picture("/vi/" + id + "/oardefault.jpg"));
    EXPECT_EQ(lines[2], "  maxres   404          -          -  " + Picture("/vi/" + id + "/maxresdefault.jpg"));
    EXPECT_EQ(lines[3], "  hq720    404          -          -  " + Picture("/vi/" + id + "/hq720.jpg"));
    // default is last here, because oar moved to the front.
    EXPECT_EQ(lines[7], "  default  404          -          -  " + Picture("/vi/" + id + "/default.jpg"));
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

// A size whose answer is 200 but whose body ends early fails the listing: the row says why, and
// the run exits 1.
TEST_F(WholeRunSizes, ListWithASizeCutShortSaysWhyAndFails)
{
    const std::string id = kId;
    const std::string sdLink = Picture("/vi/" + id + "/sddefault.jpg");
    test::StandInResponse cut;
    cut.headers = {{"Content-Type", "image/jpeg"}};
    cut.body = test::MakeJpeg(640, 480);
    // The server closes after 100 bytes of the body, while its headers promise the whole JPEG.
    cut.cutAfterBodyBytes = 100;
    server.Serve("/vi/" + id + "/sddefault.jpg", cut);

    // No retries, so the cut answer is the only one.
    RunResult r = RunGet(SizeArgs({"--retries", "0", "--list-thumbnails", id}));

    EXPECT_EQ(r.status, 1);
    const std::string errPrefix = "quillane-get: " + sdLink + ": ";
    ASSERT_EQ(r.err.rfind(errPrefix, 0), 0u) << r.err;
    // The reason is whatever follows the prefix on the first error line; the test does not fix its
    // words, it only finds them again below.
    const std::string reason = Lines(r.err).front().substr(errPrefix.size());
    EXPECT_FALSE(reason.empty());
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8u) << r.out;
    EXPECT_EQ(lines[1], "  maxres   404          -          -  " + Picture("/vi/" + id + "/maxresdefault.jpg"));
    EXPECT_EQ(lines[2], "  hq720    404          -          -  " + Picture("/vi/" + id + "/hq720.jpg"));
    // The status column still shows 200, from the status line; bytes and size are dashes, and the
    // reason follows the link.
    EXPECT_EQ(lines[3], "  sd       200          -          -  " + sdLink + "  failed: " + reason);
    // For a bare id oar stays last.
    EXPECT_EQ(lines[7], "  oar      404          -          -  " + Picture("/vi/" + id + "/oardefault.jpg"));

    r = RunGet(SizeArgs({"--retries", "0", "--list-thumbnails", "--json", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("\"ok\":false,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"size\":\"sd\",\"link\":\"" + sdLink +
                         "\",\"status\":200,\"bytes\":null,\"width\":null,\"height\":null,\"error\":\"" + reason + "\"}"),
              std::string::npos)
        << r.out;
    // The failed size makes the whole link's own error this fixed text, separate from the size's
    // reason.
    EXPECT_NE(r.out.find(",\"error\":\"a size could not be asked\"}"), std::string::npos) << r.out;
    // A failed listing saves nothing either.
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

// Pictures are read to at most 32 MiB, whether their length is unknown or declared; pages have no
// such limit.
TEST_F(WholeRunSizes, PicturesAreHeldTo32MiBAndPagesAreNot)
{
    const std::string tooLarge = ": the picture is larger than 32 MiB" + kEol;
    // The page's og:image, never ending.
    test::StandInResponse endless;
    endless.headers = {{"Content-Type", "image/jpeg"}};
    endless.body = std::string(64 * 1024, 'x');
    // With no length given the body would end only when the connection closes, and being endless
    // it never does: only the limit stops the read.
    endless.framing = test::StandInResponse::Framing::ReadToClose;
    endless.endless = true;
    // This replaces the picture SetUp served for abc's watch page.
    server.Serve("/vi/abc/maxresdefault.jpg", endless);
    RunResult r = RunGet(Args({Link()}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + Link() + tooLarge);

    // A size that declares more fails before its body.
    test::StandInResponse declared;
    // (32 << 20) + 1 is 33554433, one byte over the limit, so the declared length alone fails the
    // link.
    declared.headers = {{"Content-Type", "image/jpeg"}, {"Content-Length", std::to_string((32 << 20) + 1)}};
    declared.body = placeholder;
    server.Serve("/vi/" + std::string(kId) + "/maxresdefault.jpg", declared);
    r = RunGet(SizeArgs({"--size", "maxres", kId}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + tooLarge);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // A page past that is read whole.
    std::string page(33 << 20, ' ');
    // The og:image comes after 33 MiB of spaces, so only a page read past 32 MiB can find it.
    page += "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/" + kId + "/hq.jpg\">";
    server.ServePage("/watch?v=big", page);
    // The picture behind the big page is the small one from SetUp.
    server.ServeBytes("/vi/" + std::string(kId) + "/hq.jpg", picture);
    // A watch link on this server whose page is the big one.
    r = RunGet(Args({LinkOf("big")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

TEST_F(WholeRunSizes, TemplateMakesItsFoldersAndReadsThePageOnlyForATitle)
{
    const std::string id = kId;
    const std::string hq = test::MakeJpeg(48, 36);
    server.ServeBytes("/vi/" + id + "/hqdefault.jpg", hq);
    // %(size)s gives the host's file name, hqdefault, not the option's name hq.
    RunResult r = RunGet(SizeArgs({"--size", "hq", "-o", "shots/%(size)s\\%(id)s.%(ext)s", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The printed path uses backslashes throughout, whichever separator the template used.
    EXPECT_EQ(Lines(r.out).back(), Printed("shots\\hqdefault\\" + id + ".jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / ("shots/hqdefault/" + id + ".jpg")), hq);
    EXPECT_EQ(PageRequests(), 0u);

    // The same size with %(title)s in the template costs one page request.
    r = RunGet(SizeArgs({"--size", "hq", "-o", "%(title)s [%(id)s].%(ext)s", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / ("Sized [" + id + "].jpg")), hq);
    EXPECT_EQ(PageRequests(), 1u);
}

// %(ext)s comes from the bytes that arrive, not from the link or the content type.
TEST_F(WholeRunSizes, TemplateExtensionComesFromThePictureItself)
{
    const std::string webp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
    server.ServeBytes("/vi_webp/" + std::string(kId) + "/hqdefault.webp", webp, "image/webp");
    RunResult r = RunGet(SizeArgs({"--format", "webp", "--size", "hq", "-o", "%(id)s.%(ext)s", kId}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / (std::string(kId) + ".webp")), webp);

    // og:image names a PNG, saved under what it is, then something that is no
    // picture, which fails as a body that is no JPEG does, and is not saved.
    const std::string png = test::MakePng(64, 36);
    // The link has no extension, so the name can only come from the bytes.
    server.ServeBytes("/pictures/p", png, "image/png");
    server.ServePage("/watch?v=p", "<meta property=\"og:title\" content=\"Pic\"><meta property=\"og:image\" content=\"" +
                                       server.Origin() + "/pictures/p\">");
    // Without --size the picture is the page's og:image, so %(size)s gives "og".
    r = RunGet(Args({"-o", "%(size)s-%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "og-Pic.png"), png);

    // The same target now answers HTML under an image/png type.
    server.ServeBytes("/pictures/p", "<html>", "image/png");
    r = RunGet(Args({"-o", "%(title)s.%(ext)s", LinkOf("p")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("p") + ": the answer is HTML, not a picture" + kEol);
    // Not saved under any name; Pic.bin is one name checked for.
    EXPECT_FALSE(test::HostFileExists(folder / "Pic.bin"));
}

// A hostile picture host: a 2xx answer whose body is no whole picture. The
// video's page is titled "Keep" and its og:image is /pictures/p.
struct HostileCase {
    // The parameter's test name.
    const char* name;
    // Options put before the archive option and the id.
    std::vector<std::string> args;
    std::string target;  // where the body is served
    // A 2xx body that is not a whole picture.
    std::string body;
    bool keepExists;  // a Keep.jpg is there before the run
    // The exact reason expected after "quillane-get: <id>: ".
    std::string message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

class WholeRunHostile : public WholeRunSizes, public ::testing::WithParamInterface<HostileCase> {
protected:
    // Every file of the folder but the authority's, with its bytes.
    std::map<std::string, std::string> Files() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : Entries()) files[name] = test::ReadWholeFile(folder / name);
        return files;
    }
};

// Each run fails with the case's reason and leaves every file as it was: the archive gains no
// line, and an existing Keep.jpg is not replaced.
TEST_P(WholeRunHostile, FailsAndLeavesTheFolderAndTheArchiveAsTheyWere)
{
    const HostileCase& c = GetParam();
    // Replaces the page AddVideo served for kId, with the title Keep and og:image /pictures/p.
    server.ServePage("/watch?v=" + std::string(kId), "<meta property=\"og:title\" content=\"Keep\"><meta property=\"og:image\" "
                                                     "content=\"" + server.Origin() + "/pictures/p\">");
    // The only hostile answer; the other targets keep SetUp's 404s or the page above.
    server.ServeBytes(c.target, c.body);
    // The archive names another video, so kId is not skipped; after the failure it must still hold
    // just that line.
    test::WriteWholeFile(folder / "archive.txt", "youtube dQw4w9WgXcQ\n");
    // A valid JPEG under the name a title-based case would save to.
    if (c.keepExists) test::WriteWholeFile(folder / "Keep.jpg", test::MakeJpeg(40, 30));
    const std::map<std::string, std::string> before = Files();

    std::vector<std::string> args = c.args;
    // The archive option comes before the id, after the case's own options.
    args.insert(args.end(), {"--download-archive", "archive.txt", kId});
    RunResult r = RunGet(SizeArgs(args));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": " + c.message + kEol);
    // A plain run's output ends with the stopped line, not a path.
    EXPECT_EQ(Lines(r.out).back(), "Currently: Stopped due to error");
    EXPECT_EQ(Files(), before);

    // The same run again with --json first; the folder must still match the same snapshot.
    args.insert(args.begin(), "--json");
    r = RunGet(SizeArgs(args));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find(",\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"bytes\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"" + c.message + "\"}"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "quillane-get: " + std::string(kId) + ": " + c.message + kEol);
    EXPECT_EQ(Files(), before);
}

std::string WithRiffSize(std::string webp, unsigned size)
{
    // Writes `size` little-endian into bytes 4 to 7, the RIFF size field: 0x80000000 gives bytes
    // 00 00 00 80.
    for (int i = 0; i < 4; ++i) webp[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return webp;
}

// Built once at static initialisation and reused by the rows below.
const std::string kWebp = test::MakeWebpHeader(480, 360, test::WebpChunk::Lossy);
// A whole HTML document, which must be refused as HTML rather than as a cut picture.
const std::string kHtml = "<!DOCTYPE html><html><body>Not here</body></html>";

// WebpRiffSizeOf2Gb sends the whole header while its RIFF size claims 2 GiB, so it counts as cut
// short at its real length; EmptyBySize shows an empty 2xx fails best on maxres instead of moving
// on.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WholeRunHostile,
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

// HTML entities in the title are decoded before naming, ':' becomes '_', and --restrict-filenames
// removes still more.
TEST_F(WholeRunBatch, TemplateTitleIsDecodedAndRestrictedOnRequest)
{
    // An entity for '&' and two numeric character references.
    AddVideo("r", "Rock &amp; Roll: &#26085;&#26412;");
    RunResult r = RunGet(Args({"-o", "%(title)s.%(ext)s", LinkOf("r")}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The numeric references become UTF-8 in the name.
    EXPECT_EQ(test::ReadWholeFile(folder / "Rock & Roll_ \xE6\x97\xA5\xE6\x9C\xAC.jpg"), pictures["r"]);

    r = RunGet(Args({"-o", "%(title)s.%(ext)s", "--restrict-filenames", LinkOf("r")}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Spaces and '&' are folded into single underscores and the non-ASCII letters dropped.
    EXPECT_EQ(test::ReadWholeFile(folder / "Rock_Roll_.jpg"), pictures["r"]);
}

// The same as a shared title: four links naming one file keep d's picture, the last on the command
// line, although d finishes first.
TEST_F(WholeRunBatch, TemplateNameSharedByLinksKeepsTheLastLinksPicture)
{
    // The first link's picture comes last, the last link's first.
    const std::vector<std::string> ids = {"a", "b", "c", "d"};
    // Delays of 450, 300, 150 and 0 ms.
    for (size_t i = 0; i < ids.size(); ++i) AddVideo(ids[i], ids[i], std::chrono::milliseconds(150 * (ids.size() - 1 - i)));
    std::vector<std::string> args = {"-o", "same.%(ext)s", "-j", "4"};
    for (const std::string& id : ids) args.push_back(LinkOf(id));

    RunResult r = RunGet(Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "same.jpg"), pictures["d"]);
    // Only the one file: no temporary file is left by the three that lost.
    EXPECT_EQ(Entries(), std::set<std::string>{"same.jpg"});
}

// An og:image holding &amp; is requested, shown and written in JSON with a plain &, never with the
// entity.
TEST_F(WholeRunBatch, EscapedThumbnailLinkIsRequestedAsThePageMeansIt)
{
    // An opaque query, compared byte for byte only.
    const std::string query = "?sqp=-oaymwEmCIAKENAF8quKqQMa8AEB-AH-CYAC0AWKAgwIABABGGAgYChgMA8=";
    const std::string signature = "rs=AOn4CLCu7jUiHsS-AepVwJwUYuM_xpgB8g";
    // The target the page means: the query and the signature joined by a plain '&'.
    const std::string meant = "/vi/q/maxresdefault.jpg" + query + "&" + signature;
    // Served only at the decoded target; an undecoded request would find nothing.
    server.ServeBytes(meant, picture);
    server.ServePage("/watch?v=q", "<meta property=\"og:image\" content=\"" + server.Origin() +
                                       "/vi/q/maxresdefault.jpg" + query + "&amp;" + signature + "\">");

    RunResult shown = RunGet(Args({"--show-link", LinkOf("q")}));
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_NE(shown.out.find("Thumbnail Link: " + server.Origin() + meant + kEol), std::string::npos) << shown.out;
    RunResult json = RunGet(Args({"--json", LinkOf("q")}));
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"thumbnail_link\":\"" + server.Origin() + meant + "\""), std::string::npos) << json.out;

    std::vector<std::string> pictureRequests;
    // Keeps only the request line of each picture request.
    for (const std::string& request : server.RawRequests())
        if (request.rfind("GET /vi/", 0) == 0) pictureRequests.push_back(request.substr(0, request.find("\r\n")));
    // Two runs, one picture request each, both for the decoded target.
    EXPECT_EQ(pictureRequests, std::vector<std::string>(2, "GET " + meant + " HTTP/1.1"));
}

TEST_F(WholeRunBatch, LongCjkTitleIsSavedUnderItsCut)
{
    std::string title;
    // 100 characters of three bytes each: 300 bytes in UTF-8.
    for (int i = 0; i < 100; ++i) title += "\xE6\xBC\xA2";  // U+6F22: 300 bytes, 100 UTF-16 units
    AddVideo("cjk", title);
    // Linux: 255 bytes of UTF-8 in a name; Windows: 255 UTF-16 units.
    const NameLimit limit = FolderNameLimit(Utf8ToString(folder.Path()));
    // Only a folder taking 255 units in a name is tested; any other limit skips the test.
    if (limit.size != 255) GTEST_SKIP() << "the test folder takes names of " << limit.size;
    // Under a byte limit 83 characters fit, 249 bytes plus ".jpg" making 253, while 84 would make
    // 256; under a UTF-16 limit all 100 fit with the extension.
    const std::string name = title.substr(0, limit.unit == NameLimit::Unit::Utf8Bytes ? 3 * 83 : 300) + ".jpg";

    // --json gives the saved path to compare with the expected cut.
    RunResult r = RunGet(Args({"--title-name", "--json", LinkOf("cjk")}));

    EXPECT_EQ(r.status, 0) << r.err;
    std::string file;
    for (char c : Printed(name)) file += c == '\\' ? std::string("\\\\") : std::string(1, c);
    // The doubling of backslashes is the same as JsonPath's.
    EXPECT_NE(r.out.find("\"file\":\"" + file + "\""), std::string::npos) << r.out;
    // One file, read by its name. (Wine keeps a name in the bytes of the
    // host's UTF-8 and cuts a longer one there, so the listing is not compared.)
    EXPECT_EQ(Entries().size(), 1u);
    // The file is found under the cut name, so the name was cut on a character boundary.
    EXPECT_EQ(test::ReadWholeFile(folder / name), pictures["cjk"]);
}

// A page whose og:image gives no picture link, said in words.
struct PageFailureRow {
    // The parameter's test name.
    const char* name;
    // The whole body of the watch page.
    std::string page;
    // The exact reason expected on the error stream and in JSON's "error".
    const char* reason;
};

void PrintTo(const PageFailureRow& r, std::ostream* os) { *os << r.name; }

class WholeRunPageFailure : public WholeRunBatch, public ::testing::WithParamInterface<PageFailureRow> {};

// A page without a picture link fails the link with a reason in words, and nothing further is
// asked.
TEST_P(WholeRunPageFailure, IsReportedSo)
{
    server.ServePage("/watch?v=consent", GetParam().page);
    const std::string reason = GetParam().reason;

    RunResult r = RunGet(Args({"--json", LinkOf("consent")}));

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("consent") + ": " + reason + kEol);
    EXPECT_NE(r.out.find("\"ok\":false,\"file\":null,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"" + reason + "\"}"), std::string::npos) << r.out;
    EXPECT_TRUE(Entries().empty());
    // One request, the page: no picture is ever asked.
    EXPECT_EQ(server.RequestCount(), 1u);
}

// Text from outside reaches the error output as text: a terminal that shows
// it meets no escape sequence of its own.
TEST_F(WholeRunBatch, BatchLineWithEscapeSequencesIsReportedWithTheEscapesShown)
{
    // And a server's own words, in its status line.
    test::StandInResponse evil;
    // The literal is split because a hex escape takes every hex digit after it: "\x9B1" would be
    // one escape, not 0x9B followed by '1'.
    evil.statusLine = "HTTP/1.1 404 \x1b[2JNot \xC2\x9B" "1mFound";
    server.Serve("/watch?v=evil", evil);
    // Three lines: a link with control characters in its query, a line of nothing but escapes, and
    // the link answering with that status line.
    test::WriteWholeFile(folder / "list.txt",
                         server.Origin() + "/watch?v=\x1b]0;evil\x07\n\x1b[2J\x1b[H\n" + LinkOf("evil") + "\n");
    RunResult r = RunGet(Args({"-a", "list.txt"}));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.err);
    // One error line for each of the three links.
    ASSERT_EQ(lines.size(), 3u) << r.err;
    // ESC and BEL appear as the text \x1b and \x07; what follows the colon is not fixed by the
    // test.
    EXPECT_EQ(lines[0].rfind("quillane-get: " + server.Origin() + "/watch?v=\\x1b]0;evil\\x07: ", 0), 0u) << lines[0];
    // Even a line that is no link is reported, its escapes shown as text.
    EXPECT_EQ(lines[1].rfind("quillane-get: \\x1b[2J\\x1b[H: ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2], "quillane-get: " + LinkOf("evil") + ": HTTP/1.1 404 \\x1b[2JNot \\u009b1mFound");
    // 0x9B is the second byte of that C1 character in UTF-8, so finding none means it never
    // reached the error stream raw.
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.err;
    // The output stream is checked for ESC and BEL only.
    EXPECT_EQ(r.out.find_first_of("\x1b\x07"), std::string::npos) << r.out;
}

TEST_F(WholeRunBatch, ShownThumbnailLinkHasItsControlsEscaped)
{
    // The control characters arrive as character references in the page, so they exist only after
    // decoding.
    server.ServePage("/watch?v=osc", "<meta property=\"og:image\" content=\"" + server.Origin() +
                                         "/vi/osc/x.jpg?&#27;]0;evil&#7;&#x9b;\">");
    RunResult r = RunGet(Args({"--show-link", LinkOf("osc")}));
    EXPECT_NE(r.out.find("Thumbnail Link: " + server.Origin() + "/vi/osc/x.jpg?\\x1b]0;evil\\x07\\u009b" + kEol),
              std::string::npos)
        << r.out;
    // Decoded, then escaped again for the terminal: none of them reaches either stream raw.
    EXPECT_EQ(r.out.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find_first_of("\x1b\x07\x9b"), std::string::npos) << r.err;
}

// A line as long as a batch file takes (64 KiB; a longer one is refused
// whole, QuillaneGetLimits).
TEST_F(WholeRunBatch, LongestJunkLineGivesAnErrorLineOfBoundedLength)
{
    // The 10-byte pattern repeats 6000 times, 60000 bytes, under the 64 KiB a line may hold, so
    // the line is reported rather than refused.
    std::string junk;
    while (junk.size() < 60'000) junk += "j\xFF\x1b[2J\xC2\x9B\xC0\xAF";
    // One line followed by a newline, so the file holds exactly one link.
    test::WriteWholeFile(folder / "list.txt", junk + "\n");
    RunResult r = RunGet(Args({"-a", "list.txt"}));
    EXPECT_EQ(r.status, 1);
    const std::vector<std::string> lines = Lines(r.err);
    // A single error line however long the link.
    ASSERT_EQ(lines.size(), 1u);
    // "quillane-get: ", the link and the reason, each cut to 300 characters of
    // ASCII but its closing "…".
    EXPECT_LE(lines[0].size(), 14 + 2 * (300 + 2) + 2);
    EXPECT_EQ(lines[0].rfind("quillane-get: j\\xff\\x1b[2J\\u009b\\xc0\\xafj\\xff", 0), 0u) << lines[0];
    // The ellipsis right before ": " shows that the link was cut.
    EXPECT_NE(lines[0].find("\xE2\x80\xA6: "), std::string::npos) << lines[0];
    // Each raw form must be absent; the second element of each pair only names it in a failure
    // message.
    for (const auto& [raw, name] : {std::pair{"\x1b", "ESC"}, {"\xFF", "0xff"}, {"\xC2\x9B", "CSI"}, {"\xC0", "0xc0"}})
        EXPECT_EQ(r.err.find(raw), std::string::npos) << name << " raw in the error output";
}

// The template's names hold no control; the window's rule, which --title-name
// keeps, takes C0 only. A path goes to a pipe as it is.
TEST_F(WholeRunBatch, TitleWithAC1ControlIsNamedWithAnUnderscoreByTheTemplate)
{
    // Split for the same reason as before: '2' is a hex digit.
    AddVideo("c1", "Bad\xC2\x9B" "2J title");
    // The template replaces the C1 character with '_'.
    RunResult r = RunGet(Args({"-o", "%(title)s.%(ext)s", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("Bad_2J title.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / "Bad_2J title.jpg"), pictures["c1"]);

    // --title-name keeps it, since its rule removes only C0 characters.
    r = RunGet(Args({"--title-name", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), Printed("Bad\xC2\x9B" "2J title.jpg"));
    EXPECT_EQ(test::ReadWholeFile(folder / "Bad\xC2\x9B" "2J title.jpg"), pictures["c1"]);

    r = RunGet(Args({"--json", LinkOf("c1")}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"title\":\"Bad\\u009b2J title\""), std::string::npos) << r.out;
}


// A page with no og:image and one with an empty og:image each fail with their own reason.
INSTANTIATE_TEST_SUITE_P(
    Pages, WholeRunPageFailure,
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
TEST_F(WholeRunBatch, InternationalHostIsAskedByItsAsciiForm)
{
    // The only video served; the full-width link must reach it through its ASCII host.
    AddVideo("a", "a");
    // The full-width letters are followed by this server's port and a's watch path.
    const std::string fullWidth = "https://\xEF\xBD\x8C\xEF\xBD\x8F\xEF\xBD\x83\xEF\xBD\x81\xEF\xBD\x8C"
                                  "\xEF\xBD\x88\xEF\xBD\x8F\xEF\xBD\x93\xEF\xBD\x94:" +
                                  std::to_string(server.Port()) + "/watch?v=a";
    // Split because 'b' is a hex digit and would join the escape before it.
    const std::string noName = "https://a\xEF\xBF\xBD" "b.example/watch?v=a";
    // The batch file holds the full-width link first and the link without an ASCII form second.
    test::WriteWholeFile(folder / "links.txt", fullWidth + "\n" + noName + "\n");

    RunResult r = RunGet(Args({"-a", "links.txt"}));

    EXPECT_EQ(r.status, 1);
    // The second link fails with this reason alone, before any request is made for it.
    EXPECT_EQ(r.err, "quillane-get: " + noName + ": Link has an invalid host name" + kEol);
    // The full-width link's picture is saved as the first numbered file.
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures["a"]);
    const std::vector<std::string> requests = server.RawRequests();
    // Two requests, a's page and its picture; the failing link added none.
    ASSERT_EQ(requests.size(), 2u);
    // The Host header carries the ASCII name.
    EXPECT_EQ(requests[0].rfind("GET /watch?v=a HTTP/1.1\r\nHost: localhost:" + std::to_string(server.Port()) + "\r\n", 0), 0u)
        << requests[0];
}

// The stand-in asks to come back at once (Retry-After: 0), so that no test
// waits on the clock.
TEST_F(WholeRunBatch, BusyAnswersAreTriedAgainAsRetryAfterSays)
{
    // This local shadows the fixture's `picture`; it is the bytes behind the busy page.
    const std::string picture = test::MakeJpeg(20, 10);
    server.ServeBytes("/vi/busy/maxresdefault.jpg", picture);
    // Counts the page's requests; atomics, since the handler bumps it during a run and the test
    // reads and resets it between runs.
    std::atomic<int> asked{0};
    // How many first requests answer busy before the page is given.
    std::atomic<int> busyFor{1};
    // Chooses 429 over 503 for the busy answers.
    std::atomic<bool> rateLimited{false};
    // Answers only targets with no fixed answer; returning nullopt leaves every other target to
    // the server's default.
    server.ServeOthers([&](const std::string& target) -> std::optional<test::StandInResponse> {
        if (target != "/watch?v=busy") return std::nullopt;
        test::StandInResponse r;
        // The post-increment compares the old count: with busyFor 1 the first request sees 0 < 1
        // and is busy, the second sees 1 < 1 and gets the page.
        if (asked++ < busyFor) {
            r.statusLine = rateLimited ? "HTTP/1.1 429 Too Many Requests" : "HTTP/1.1 503 Service Unavailable";
            r.headers = {{"Retry-After", "0"}};
            return r;
        }
        // The page served once the busy answers are used up.
        r.headers = {{"Content-Type", "text/html"}};
        r.body = "<meta property=\"og:image\" content=\"" + server.Origin() + "/vi/busy/maxresdefault.jpg\">";
        return r;
    });

    RunResult r = RunGet(Args({"--json", LinkOf("busy")}));
    EXPECT_EQ(r.status, 0) << r.err;
    // One retry notice, counting against three retries, the number allowed without --retries.
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("busy") + ": retry 1 of 3 in 0 s: HTTP/1.1 503 Service Unavailable" + kEol);
    // JSON records the one retry on a link that then succeeded.
    EXPECT_NE(r.out.find(",\"skipped\":false,\"unavailable\":false,\"retries\":1,\"error\":null}"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);

    // Busy for longer than the retries last: the last answer is the failure.
    asked = 0;
    // Ten busy answers outlast two retries: the request and both retries are all busy.
    busyFor = 10;
    rateLimited = true;
    r = RunGet(Args({"--retries", "2", LinkOf("busy")}));
    EXPECT_EQ(r.status, 1);
    const std::string prefix = "quillane-get: " + LinkOf("busy") + ": ";
    // Each retry is announced, and the last busy answer becomes the failure without any "retry"
    // words.
    EXPECT_EQ(r.err, prefix + "retry 1 of 2 in 0 s: HTTP/1.1 429 Too Many Requests" + kEol + prefix +
                         "retry 2 of 2 in 0 s: HTTP/1.1 429 Too Many Requests" + kEol + prefix +
                         "HTTP/1.1 429 Too Many Requests" + kEol);
    // Three requests: the first one and two retries.
    EXPECT_EQ(asked, 3);

    // No retries: today's single request.
    asked = 0;
    // --retries 0 gives one request and no retry notice.
    r = RunGet(Args({"--retries", "0", LinkOf("busy")}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, prefix + "HTTP/1.1 429 Too Many Requests" + kEol);
    EXPECT_EQ(asked, 1);
}

// The archive shared with other tools: their lines and ours in one file.
TEST_F(WholeRunBatch, ArchiveSkipsWhatWasSavedAndRecordsWhatIsSaved)
{
    // Three ids of the service's form, each served with its title as its own id.
    const std::vector<std::string> ids = {"dQw4w9WgXcQ", "aqz-KE-bpKQ", "jfKfPfyJRdk"};
    for (const std::string& id : ids) AddVideo(id, id);
    // Another tool's lines with CRLF and a foreign entry; both must survive and still be read.
    test::WriteWholeFile(folder / "archive.txt", "youtube dQw4w9WgXcQ\r\nvimeo 12345\n");
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    // Two jobs and the page host, so each youtu.be link's id yields its watch page on this server.
    std::vector<std::string> args = {"--json", "-j", "2", "--page-host", pageHost, "--download-archive", "archive.txt"};
    for (const std::string& id : ids) args.push_back("https://youtu.be/" + id);
    // The plain link is pushed before its video is served; both happen before the run.
    args.push_back(LinkOf("plain"));  // no id: never skipped nor recorded
    AddVideo("plain", "plain");

    RunResult r = RunGet(Args(args));
    EXPECT_EQ(r.status, 0) << r.err;
    // The archived video is skipped: ok is true, "skipped" is true and every saved field is null.
    EXPECT_NE(r.out.find("{\"link\":\"https://youtu.be/dQw4w9WgXcQ\",\"id\":\"dQw4w9WgXcQ\",\"page\":\"" +
                         LinkOf("dQw4w9WgXcQ") + "\",\"playlist\":null,\"playlist_index\":null,\"size\":null,\"ok\":true,\"file\":null,\"title\":null,"
                         "\"thumbnail_link\":null,\"bytes\":null,\"skipped\":true,\"unavailable\":false,\"retries\":0,\"error\":null}"),
              std::string::npos)
        << r.out;
    // The archive plus the pictures of aqz-KE-bpKQ, jfKfPfyJRdk and plain.
    EXPECT_EQ(Entries().size(), 4u);  // the archive and three pictures
    const std::string archive = test::ReadWholeFile(folder / "archive.txt");
    // The existing lines stay byte for byte, CRLF included; new lines go after them.
    EXPECT_EQ(archive.rfind("youtube dQw4w9WgXcQ\r\nvimeo 12345\n", 0), 0u) << archive;
    // Whatever follows the original contents, split into lines.
    const std::vector<std::string> lines = Lines(archive.substr(std::string("youtube dQw4w9WgXcQ\r\nvimeo 12345\n").size()));
    // In either order, since two jobs may finish either way.
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
              (std::set<std::string>{"youtube aqz-KE-bpKQ", "youtube jfKfPfyJRdk"}));
    // Exactly two new lines: plain has no id and is not recorded.
    EXPECT_EQ(lines.size(), 2u);

    // A second run finds everything recorded, and asks for nothing of it.
    const size_t requests = server.RequestCount();
    // A bare id is recognised as well as a youtu.be link.
    r = RunGet(Args({"--page-host", pageHost, "--download-archive", "archive.txt",
                                            "https://youtu.be/aqz-KE-bpKQ", "jfKfPfyJRdk"}));
    EXPECT_EQ(r.status, 0) << r.err;
    // Skipped links print one line each and nothing else.
    EXPECT_EQ(r.out, "Skipped: youtube aqz-KE-bpKQ is in the archive" + kEol +
                         "Skipped: youtube jfKfPfyJRdk is in the archive" + kEol);
    // No request at all was made for either.
    EXPECT_EQ(server.RequestCount(), requests);
}

// The archive is made only when a save succeeds: a failed link leaves no file.
TEST_F(WholeRunBatch, MissingArchiveIsCreatedAndAFailedSaveNotRecorded)
{
    const std::string id = "dQw4w9WgXcQ";
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    // The page is not served yet, so the link fails.
    RunResult r = RunGet(Args({"--page-host", pageHost, "--download-archive", "new.txt", id}));
    EXPECT_EQ(r.status, 1);  // the page is not there
    EXPECT_FALSE(test::HostFileExists(folder / "new.txt"));
    AddVideo(id, id);
    r = RunGet(Args({"--page-host", pageHost, "--download-archive", "new.txt", id}));
    EXPECT_EQ(r.status, 0) << r.err;
    // The new archive holds the one line "youtube <id>" with "\n".
    EXPECT_EQ(test::ReadWholeFile(folder / "new.txt"), "youtube " + id + "\n");
}

// Within a run a video is saved once, however many links name it, while
// the first of them still runs too (its picture comes late).
TEST_F(WholeRunBatch, ArchiveSavesAVideoOnceWithinARun)
{
    // 200 ms on this picture keeps the first of its links running while the other links are taken
    // up.
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, id, std::chrono::milliseconds(200));
    AddVideo("aqz-KE-bpKQ", "other");
    const std::string pageHost = "localhost:" + std::to_string(server.Port());
    // Three forms of the same video, a bare id, a youtu.be link and a watch link, with three jobs.
    RunResult r = RunGet(Args({"--json", "-j", "3", "--page-host", pageHost, "--download-archive",
                                                      "archive.txt", id, "https://youtu.be/" + id, "aqz-KE-bpKQ",
                                                      "https://www.youtube.com/watch?v=" + id}));
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // One JSON line per link.
    ASSERT_EQ(lines.size(), 4u) << r.out;
    // Two of the three links to the same video are skipped.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("\"skipped\":true") != std::string::npos; }),
              2);
    // The repeated video is fetched only once.
    EXPECT_EQ(server.RequestCount(), 4u);  // a page and a picture of each video
    // Two pictures and the archive.
    EXPECT_EQ(Entries(), (std::set<std::string>{"archive.txt", "image1.jpg", "image2.jpg"}));
    const std::vector<std::string> archive = Lines(test::ReadWholeFile(folder / "archive.txt"));
    EXPECT_EQ(std::set<std::string>(archive.begin(), archive.end()),
              (std::set<std::string>{"youtube " + id, "youtube aqz-KE-bpKQ"}));
    // Each video recorded once, however many links named it.
    EXPECT_EQ(archive.size(), 2u);
}


// The picture is saved, but the archive cannot take its line.
TEST_F(WholeRunBatch, ArchiveThatCannotBeWrittenFailsTheLinkInJson)
{
    // The picture is saved, yet the link fails because its archive line cannot be written.
    const std::string id = "dQw4w9WgXcQ";
    AddVideo(id, id);
    // One line of another video, which must still be all the file holds afterwards.
    test::WriteWholeFile(folder / "archive.txt", "youtube aqz-KE-bpKQ\n");
    test::WriteProtection guard(folder / "archive.txt");
    QUILLANE_REQUIRE_PROTECTION(guard);
    const std::string pageHost = "localhost:" + std::to_string(server.Port());

    RunResult r = RunGet(Args({"--json", "--page-host", pageHost, "--download-archive",
                                                      "archive.txt", id}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("quillane-get: " + id + ": cannot write archive.txt: ", 0), 0u) << r.err;
    // ok is false while "file" still names the saved picture.
    EXPECT_NE(r.out.find("\"ok\":false,\"file\":\"" + JsonPath(Printed("image1.jpg")) + "\","), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(",\"error\":\"cannot write archive.txt: "), std::string::npos) << r.out;
    // The saved picture stays in place.
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures[id]);
    // The protected archive is unchanged.
    EXPECT_EQ(test::ReadWholeFile(folder / "archive.txt"), "youtube aqz-KE-bpKQ\n");
}

// An empty batch file is named on the error stream, and the run goes on with the other links.
TEST_F(WholeRunBatch, BatchFileWithoutLinksIsNamed)
{
    AddVideo("a", "a");
    // Empty file.
    test::WriteWholeFile(folder / "empty.txt", "");
    // Only a comment and blank lines, which count as no links.
    test::WriteWholeFile(folder / "comments.txt", "# nothing yet\r\n\r\n");

    RunResult r = RunGet(Args({"-a", "empty.txt", LinkOf("a")}));
    // Exit 0: an empty batch file alone is no failure.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "quillane-get: no links in empty.txt" + kEol);
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), pictures["a"]);

    // No link at all: the usage error of a run given none.
    r = RunGet(Args({"-a", "empty.txt", "-a", "comments.txt", "-a", "-"}), "\n");
    // With no link from any source the run ends as a usage error, after naming each empty source.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillane-get: no links in empty.txt" + kEol + "quillane-get: no links in comments.txt" + kEol +
                         "quillane-get: no links in standard input" + kEol + "quillane-get: no video link given" +
                         kEol + "Try 'quillane-get --help'." + kEol);
    // Both requests came from the first run; the second asked nothing.
    EXPECT_EQ(server.RequestCount(), 2u);
}

struct EndlessCase {
    // The parameter's test name.
    const char* name;
    // The run's arguments, with each "LINK" swapped for the fixture's watch link.
    std::vector<std::string> args;  // "LINK" stands for the stand-in's link
    // Standard input: nullopt gives empty input, and "LONG" the over-long line.
    std::optional<std::string> input;
    // The file named and why it was refused.
    std::string error;  // after "quillane-get: cannot read "
};

void PrintTo(const EndlessCase& c, std::ostream* os) { *os << c.name; }

class WholeRunInput : public WholeRun, public ::testing::WithParamInterface<EndlessCase> {};

// Every file it reads costs a bounded room, whatever it holds: a line over
// 64 KiB, a certificate file over 16 MiB, a device without end.
TEST_P(WholeRunInput, TooMuchInputIsAUsageErrorNamingTheFile)
{
    // 65537 bytes, one over 64 KiB.
    const std::string longLine(64 * 1024 + 1, 'x');
    test::WriteWholeFile(folder / "long.txt", Link() + "\n" + longLine + "\n");
    // The long second line has no newline after it.
    test::WriteWholeFile(folder / "long-archive.txt", "youtube dQw4w9WgXcQ\r\n" + longLine);
    std::vector<std::string> args;
    // Only the exact argument "LINK" is replaced.
    for (const std::string& a : GetParam().args) args.push_back(a == "LINK" ? Link() : a);
    // Cases whose error names 16 MiB get a big.pem of a valid CA followed by 16 MiB of '#'; the
    // /dev/zero case never reads it.
    if (GetParam().error.find("16 MiB") != std::string::npos)
        test::WriteWholeFile(folder / "big.pem", test::HttpsStandIn::CaPem() + std::string(16 << 20, '#'));
    // No input at all reads as an empty one, as the null device gives.
    const RunResult r = RunGet(args, GetParam().input ? (GetParam().input == "LONG" ? longLine : *GetParam().input) : "");
    // Every limit gives a usage error, exit 2.
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "quillane-get: cannot read " + GetParam().error + kEol);
    // Each limit is met before any request is made.
    EXPECT_EQ(server.RequestCount(), 0u);
    // Even the good link in long.txt was never saved.
    EXPECT_FALSE(test::HostFileExists(folder / "image1.jpg"));
}

// Cases shared by every system, plus reads from /dev/zero where it exists.
std::vector<EndlessCase> EndlessCases()
{
    std::vector<EndlessCase> cases = {
        {"BatchFileLine", {"-a", "long.txt"}, std::nullopt, "long.txt: line 2 is longer than 64 KiB"},
        {"StandardInputLine", {"-a", "-"}, "LONG", "standard input: line 1 is longer than 64 KiB"},
        {"ArchiveLine", {"--download-archive", "long-archive.txt", "LINK"}, std::nullopt,
         "long-archive.txt: line 2 is longer than 64 KiB"},
        {"CaFileSize", {"--ca-file", "big.pem", "LINK"}, std::nullopt,
         "big.pem: larger than 16 MiB, more than a bundle of certificates holds"},
    };
#ifndef _WIN32
    // Windows has no device that reads without end.
    cases.push_back({"BatchFileDevZero", {"-a", "/dev/zero"}, std::nullopt, "/dev/zero: line 1 is longer than 64 KiB"});
    // An archive that never ends is refused at its first line.
    cases.push_back({"ArchiveDevZero", {"--download-archive", "/dev/zero", "LINK"}, std::nullopt,
                     "/dev/zero: line 1 is longer than 64 KiB"});
    // An endless certificate file is refused by its size.
    cases.push_back({"CaFileDevZero", {"--ca-file", "/dev/zero", "LINK"}, std::nullopt,
                     "/dev/zero: larger than 16 MiB, more than a bundle of certificates holds"});
#endif
    return cases;
}

// Named by each case's name, as in the other suites.
INSTANTIATE_TEST_SUITE_P(Limits, WholeRunInput, ::testing::ValuesIn(EndlessCases()),
                         [](const auto& info) { return std::string(info.param.name); });


// A link that fails after its numbered name was chosen leaves no file of
// that name; neither does a template's save that fails, nor the folders it
// made for it (a name longer than any folder takes).
TEST_F(WholeRunBatch, AFailedRunLeavesNoClaimAndNoFoldersItMade)
{
    // AddVideo's picture is replaced just below by a 404 without a body.
    AddVideo("a", "a");
    // The 404 carries no body at all.
    test::StandInResponse gone;
    gone.statusLine = "HTTP/1.1 404 Not Found";
    server.Serve("/vi/a/maxresdefault.jpg", gone);
    // The link fails after image1.jpg was chosen for it, and the name is left free.
    RunResult r = RunGet(Args({LinkOf("a")}));
    EXPECT_EQ(r.status, 1);
    // Nothing is left in the folder.
    EXPECT_EQ(Entries(), std::set<std::string>{});

    AddVideo("b", "b");
    // A 300-character name fails the save, and the folders made and made/deeper are removed again.
    r = RunGet(Args({"-o", "made/deeper/" + std::string(300, 'x') + ".%(ext)s", LinkOf("b")}));
    EXPECT_EQ(r.status, 1);
    // The folders made for the failed save are gone.
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

// Levels of a title each as long as a folder takes, more of them than any
// path holds: the folders made on the way go again, and the failure says why.
TEST_F(WholeRunBatch, APathTooLongIsToldSoAndLeavesNoFolders)
{
    // A 300-character title, cut to 255 at each level as the expected path shows.
    AddVideo("t", std::string(300, 't'));
    std::string output;
    // 130 levels of %(title)s.
    for (int i = 0; i < 130; ++i) output += "%(title)s/";
    RunResult r = RunGet(Args({"-o", output + "x.%(ext)s", LinkOf("t")}));
    EXPECT_EQ(r.status, 1);
    std::string levels;
    // Each level is cut to 255 characters and followed by a backslash, as the path is printed.
    for (int i = 0; i < 130; ++i) levels += std::string(255, 't') + "\\";
    // The full printed path, whose length the error reports.
    const std::string path = Printed(levels + "x.jpg");
    EXPECT_EQ(r.err, "quillane-get: " + LinkOf("t") + ": the path is too long for this system (" +
                         std::to_string(path.size()) + " characters)" + kEol);
    // Every folder made on the way was removed.
    EXPECT_EQ(Entries(), std::set<std::string>{});
}

TEST_F(WholeRun, FileFailuresAreToldInWords)
{
    // The current folder as the program names it: a name in it, that name and its separator set aside.
    const std::string inFolder = FullHostPath(u"x");
    // Dropping "x" and the separator before it leaves the folder's own path: "/tmp/s/x" gives
    // "/tmp/s".
    const std::string folderPrinted = inFolder.substr(0, inFolder.size() - 2);
    // "." is the current folder itself and cannot be saved over.
    RunResult r = RunGet({"-o", ".", Link()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillane-get: " + Link() + ": " + folderPrinted + " is a folder" + kEol);

    // A template's folder where a file stands.
    test::WriteWholeFile(folder / "notes", "a file");
    r = RunGet({"-o", "notes/%(title)s.%(ext)s", Link()});
    EXPECT_EQ(r.status, 1);
    // A template's folder where a file stands is named as a file.
    EXPECT_EQ(r.err, "quillane-get: " + Link() + ": " + FullHostPath(u"notes") + " is a file, not a folder" + kEol);
    // The file standing in the way keeps its contents.
    EXPECT_EQ(test::ReadWholeFile(folder / "notes"), "a file");
}


// A playlist of twelve videos in two parts (eight, then four), served with
// its pictures; the program reads it from the page host.
class WholeRunPlaylist : public WholeRunBatch {
protected:
    // Twelve videos, eight on the playlist page and four behind one continuation, each with a
    // picture of its own at maxresdefault.
    void SetUp() override
    {
        WholeRunBatch::SetUp();
        std::vector<test::FixtureVideo> first, second;
        for (int n = 1; n <= 12; ++n) {
            // Ids pl1 to pl12, padded to eleven characters below.
            std::string id = "pl" + std::to_string(n);
            // "pl1" becomes "pl1--------" and "pl12" becomes "pl12-------".
            id.resize(11, '-');
            ids.push_back(id);
            (n <= 8 ? first : second).push_back({id, "Song " + std::to_string(n)});
            // Widths 21 to 32, so every picture is distinct.
            pictures[id] = test::MakeJpeg(20 + n, 9);
            server.ServeBytes("/vi/" + id + "/maxresdefault.jpg", pictures[id]);
        }
        // The page's continuation token "MORE" leads to the last four videos.
        server.ServePage("/playlist?list=PLtwelve", test::PlaylistPage("Twelve", "PLtwelve", first, "MORE"));
        // The empty token in the continuation's answer means no further part.
        test::ServeContinuations(server, {{"MORE", test::ContinuationAnswer(second, "")}});
    }
    // The host options go first and the playlist link last, after the test's own options.
    std::vector<std::string> ListingArgs(std::vector<std::string> more) const
    {
        const std::string host = "localhost:" + std::to_string(server.Port());
        more.insert(more.begin(), {"--thumbnail-host", host, "--page-host", host});
        more.push_back("https://www.youtube.com/playlist?list=PLtwelve");
        return Args(more);
    }

    std::vector<std::string> ids;
};

TEST_F(WholeRunPlaylist, SavesEachVideoInOrderWithOneRequestAVideo)
{
    // %(playlist_index)s is zero-padded to two digits for twelve items, giving "01
    // pl1--------.jpg".
    RunResult r = RunGet(ListingArgs({"--size", "maxres", "-j", "4", "-o",
                                                             "%(playlist_index)s %(id)s.%(ext)s"}));
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> expected;
    for (int n = 1; n <= 12; ++n) {
        // Adds the leading zero for indices below 10, to match the template's padding.
        std::string name = n < 10 ? "0" : "";
        name.append(std::to_string(n)).append(" ").append(ids[n - 1]).append(".jpg");
        expected.insert(name);
        EXPECT_EQ(test::ReadWholeFile(folder / name), pictures[ids[n - 1]]) << name;
    }
    EXPECT_EQ(Entries(), expected);
    // The page, one continuation, twelve pictures.
    EXPECT_EQ(server.RequestCount(), 14u);
}

// --playlist-items "2,-1" takes item 2 and the last item, 12.
TEST_F(WholeRunPlaylist, ListsItsVideosAsJsonAndTakesOnlyTheItemsAsked)
{
    // --list-videos lists without saving.
    RunResult r = RunGet(ListingArgs({"--list-videos", "--json", "--playlist-items", "2,-1"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"playlist\":\"Twelve\",\"playlist_id\":\"PLtwelve\",\"playlist_index\":2,\"id\":\"" +
                         ids[1] + "\",\"title\":\"Song 2\",\"kind\":\"video\",\"unavailable\":false}" + kEol +
                         "{\"playlist\":\"Twelve\",\"playlist_id\":\"PLtwelve\",\"playlist_index\":12,\"id\":\"" +
                         ids[11] + "\",\"title\":\"Song 12\",\"kind\":\"video\",\"unavailable\":false}" + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});

    // An empty item between commas is a usage error.
    RunResult bad = RunGet(ListingArgs({"--playlist-items", "1,,2"}));
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--playlist-items takes indices and ranges"), std::string::npos) << bad.err;
    // The bad run asked nothing; both requests are the listing run's.
    EXPECT_EQ(server.RequestCount(), 2u);  // the page and its continuation, of the first run
}

TEST_F(WholeRunPlaylist, AMissingPlaylistIsTheServicesTextAndStatus1)
{
    // Replaces the playlist page with one that carries only the service's message.
    server.ServePage("/playlist?list=PLtwelve", test::AlertPage("The playlist does not exist."));
    RunResult r = RunGet(ListingArgs({"--size", "maxres"}));
    EXPECT_EQ(r.status, 1);
    // The service's message is the error, and the run exits 1.
    EXPECT_EQ(r.err, "quillane-get: https://www.youtube.com/playlist?list=PLtwelve: The playlist does not exist." + kEol);
    EXPECT_EQ(Entries(), std::set<std::string>{});
}


}  // namespace
}  // namespace quillane

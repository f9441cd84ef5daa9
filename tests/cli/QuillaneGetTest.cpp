// quillane-get as a user runs it: a real process against the HTTPS stand-in,
// for what only a process shows: the program as built and its console text,
// its own store of trusted roots, a terminal, a full device, Ctrl+C, and more
// than one run at once. The rest of its runs are in process (WholeRunTest).

#include "support/CapturedStream.h"
#include "support/ChildProgram.h"
#include "support/HttpsStandIn.h"
#include "support/ListingFixtures.h"
#include "support/ServicePages.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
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


TEST_F(QuillaneGet, UntrustedServerFailsWithoutTheAuthority)
{
    RunResult r = RunQuillaneGet(folder.Path(), {Link()});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(test::HostFileExists(folder / "image1.jpg"));
    EXPECT_NE(r.err.find("quillane-get: " + Link() + ": "), std::string::npos) << r.err;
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
        pictures[id] = test::MakeJpeg(16 + static_cast<int>(pictures.size()), 9);
        test::ServeVideo(on, id, title, pictures[id], pictureDelay);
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

using test::Lines;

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

// --picture-host reaches the channel picture hosts at the stand-in under
// their own names: it must hold their certificate, which the page host's
// stand-in (localhost's) does not.
TEST_F(QuillaneGetBatch, PictureHostReachesTheChannelsPicturesUnderTheirOwnNames)
{
    test::HttpsStandIn pictureHost({.certificate = test::HttpsStandIn::Certificate::PictureHost});
    test::FixtureChannel channel;
    channel.name = "Harbour Lights";
    channel.channelId = "UCharbourL1ghts_aBcDeF9w";
    channel.metadataAvatar = {{"https://yt3.googleusercontent.com/ytc/hl=s900-c-k-c0x00ffffff-no-rj", 900, 900}};
    server.ServePage("/@harbour/videos", test::ChannelPageWithPictures(channel));
    const std::string avatar = test::MakePng(40, 40);
    pictureHost.ServeBytes("/ytc/hl=s0", avatar, "image/png");
    pictureHost.ServeBytes("/ytc/hl=s900-c-k-c0x00ffffff-no-rj", test::MakeJpeg(30, 30));
    const std::string link = "https://www.youtube.com/@harbour";
    const std::string pageHost = "localhost:" + std::to_string(server.Port());

    RunResult r = RunQuillaneGet(folder.Path(), Args({"--page-host", pageHost, "--picture-host",
                                                      "127.0.0.1:" + std::to_string(pictureHost.Port()), "--size",
                                                      "avatar", link}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Lines(r.out).back(), Printed("image1.png")) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.png"), avatar);
    // The picture as uploaded alone, asked for by its host's name.
    const std::vector<std::vector<std::string>> asked = pictureHost.RequestHeadLines();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].at(0), "GET /ytc/hl=s0 HTTP/1.1");
    EXPECT_EQ(asked[0].at(1), "Host: yt3.googleusercontent.com");

    const std::size_t pageRequests = server.RequestCount();
    r = RunQuillaneGet(folder.Path(), Args({"--page-host", pageHost, "--picture-host",
                                            "127.0.0.1:" + std::to_string(server.Port()), "--size", "avatar", link}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("quillane-get: " + link + ": ", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("refused"), std::string::npos) << r.err;  // not moved on to a named size
    EXPECT_EQ(server.RequestCount(), pageRequests + 1);  // the page alone: no picture asked of it
    EXPECT_EQ(Entries(), std::set<std::string>{"image1.png"});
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

}  // namespace
}  // namespace quillane

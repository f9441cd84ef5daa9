// quillane-get as a whole, in process: its arguments, its standard input and
// its exit status, without a process of its own.

#include "cli/QuillaneGet.h"

#include "support/CapturedRun.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace quillane {
namespace {

// What a run is given and what it must leave. "ORIGIN" in an argument or the
// input stands for the stand-in's origin, "HOST" for its host and port;
// `out` and `err` are the start of what it prints.
struct WholeRun {
    const char* name;
    std::vector<std::string> arguments;
    std::string in;
    int status;
    std::string out;
    std::string err;
};

void PrintTo(const WholeRun& c, std::ostream* os) { *os << c.name; }

class RunQuillaneGetTable : public test::InProcessRun, public ::testing::WithParamInterface<WholeRun> {
protected:
    std::string Filled(std::string text) const
    {
        for (const auto& [mark, value] : {std::pair<std::string, std::string>{"ORIGIN", server.Origin()}, {"HOST", Host()}})
            for (std::size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, mark.size(), value);
        return text;
    }
};

TEST_P(RunQuillaneGetTable, EndsWithItsStatusAndWords)
{
    const std::string picture = test::MakeJpeg(32, 18);
    server.ServeBytes("/vi/abc/maxresdefault.jpg", picture);
    server.ServePage("/watch?v=abc", "<meta property=\"og:image\" content=\"" + server.Origin() +
                                         "/vi/abc/maxresdefault.jpg\">");
    std::filesystem::create_directory(test::FsPath(InCurrentFolder("a-folder")));

    std::vector<std::string> arguments;
    for (const std::string& argument : GetParam().arguments) arguments.push_back(Filled(argument));
    test::CapturedStream in(roots.Root() / "in.txt"), out(roots.Root() / "out.txt"), err(roots.Root() / "err.txt");
    std::fputs(Filled(GetParam().in).c_str(), in.File());
    std::rewind(in.File());
    const int status = RunQuillaneGet(arguments, in.File(), out.File(), err.File(), services);
    EXPECT_EQ(status, GetParam().status);
    const std::string wantOut = Filled(GetParam().out), wantErr = Filled(GetParam().err);
    EXPECT_EQ(out.Text().substr(0, wantOut.size()), wantOut) << out.Text();
    EXPECT_EQ(err.Text().substr(0, wantErr.size()), wantErr) << err.Text();
    EXPECT_EQ(test::HostFileExists(InCurrentFolder("image1.jpg")), status == 0 && GetParam().out.empty());
    // A usage error is found before any link runs.
    if (status == 2) {
        EXPECT_EQ(server.RequestCount(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, RunQuillaneGetTable,
    ::testing::Values(
        WholeRun{"NoArguments", {}, "", 2, "", "quillane-get: no video link given\nTry 'quillane-get --help'.\n"},
        WholeRun{"UnknownOption", {"--nope", "ORIGIN/watch?v=abc"}, "", 2, "", "quillane-get: "},
        WholeRun{"Help", {"--help"}, "", 0, "Usage: quillane-get [OPTIONS] LINK...\n", ""},
        WholeRun{"Version", {"--version"}, "", 0, "quillane-get ", ""},
        WholeRun{"LinkOfItsOwn", {"--thumbnail-host", "HOST", "ORIGIN/watch?v=abc"}, "", 0, "", ""},
        WholeRun{"LinksFromTheInput", {"--thumbnail-host", "HOST", "-a", "-"}, "# one\nORIGIN/watch?v=abc\n", 0, "", ""},
        WholeRun{"InputWithoutLinks", {"-a", "-"}, "# none\n\n", 2, "",
                 "quillane-get: no links in standard input\nquillane-get: no video link given\n"},
        WholeRun{"MissingCaFile", {"--ca-file", "missing.pem", "ORIGIN/watch?v=abc"}, "", 2, "",
                 "quillane-get: cannot read missing.pem: "},
        WholeRun{"MissingBatchFile", {"-a", "links.txt"}, "", 2, "", "quillane-get: cannot read links.txt: "},
        WholeRun{"ArchiveThatIsAFolder", {"--download-archive", "a-folder", "ORIGIN/watch?v=abc"}, "", 2, "",
                 "quillane-get: cannot read a-folder: "},
        WholeRun{"FailedLink", {"ORIGIN/watch?v=gone"}, "", 1, "Currently: Attempting to acess link\n",
                 "quillane-get: ORIGIN/watch?v=gone: HTTP/1.1 404 Not Found\n"},
        // A channel's picture takes a channel's links alone: any other, from
        // the arguments or a batch file, ends the run before its first link
        // (the stand-in as the page host, should one run).
        WholeRun{"AvatarOfAVideo",
                 {"--page-host", "HOST", "--size", "avatar", "https://www.youtube.com/@cc", "https://youtu.be/dQw4w9WgXcQ"},
                 "", 2, "",
                 "quillane-get: --size avatar takes a channel's link: https://youtu.be/dQw4w9WgXcQ is a video's\n"
                 "Try 'quillane-get --help'.\n"},
        WholeRun{"BannerOfAPlaylistInTheInput", {"--page-host", "HOST", "--size", "banner", "-a", "-"},
                 "https://www.youtube.com/@cc/videos\nhttps://www.youtube.com/playlist?list=PLmix\n", 2, "",
                 "quillane-get: --size banner takes a channel's link: https://www.youtube.com/playlist?list=PLmix is "
                 "a playlist's\n"},
        WholeRun{"AvatarOfAChannelsPlaylistsTab",
                 {"--page-host", "HOST", "--size", "avatar", "https://www.youtube.com/@cc/playlists"}, "", 2, "",
                 "quillane-get: --size avatar takes a channel's link (its page, or its videos, shorts or streams "
                 "tab), not https://www.youtube.com/@cc/playlists\n"},
        WholeRun{"AvatarOfAnotherSite", {"--page-host", "HOST", "--size", "avatar", "ORIGIN/@cc"}, "", 2, "",
                 "quillane-get: --size avatar takes a channel's link (its page, or its videos, shorts or streams "
                 "tab), not ORIGIN/@cc\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillane

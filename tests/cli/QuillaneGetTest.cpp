// quillane-get as a user runs it: a real process against the HTTPS stand-in.

#include "support/ChildProgram.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>


namespace quillane {
namespace {

using RunResult = test::ProgramRun;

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
    EXPECT_EQ(r.out,
              "Currently: Attempting to acess link\nobtaining file name\nAttempting Download\n"
              "Currently: Finished Download Sucessfully\n" + folder.Path() + "/image1.jpg\n");
    EXPECT_EQ(r.err, "");  // no progress bar when the output is no terminal
    EXPECT_EQ(test::ReadWholeFile(folder / "image1.jpg"), picture);
}

TEST_F(QuillaneGet, TitleNameAndShowLink)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--title-name", "--show-link", "--ca-file=" + folder / ".ca.pem", Link()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Thumbnail Link: " + server.Origin() + "/vi/abc/maxresdefault.jpg\n"), std::string::npos) << r.out;
    EXPECT_EQ(test::ReadWholeFile(folder / "Clip.jpg"), picture);
}

TEST_F(QuillaneGet, ExitsNonZeroWhenAnyLinkFails)
{
    RunResult r = RunQuillaneGet(folder.Path(), {"--ca-file", folder / ".ca.pem", Link(), server.Origin() + "/watch?v=gone"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Currently: Stopped due to error\n"), std::string::npos);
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
    EXPECT_EQ(RunQuillaneGet(folder.Path(), {"--version"}).out, std::string("quillane-get ") + QUILLANE_VERSION + "\n");
}

}  // namespace
}  // namespace quillane

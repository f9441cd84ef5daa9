// quillane-get as the Debian package installs it, unpacked into a temporary
// root, run with nothing of the build tree in its environment.

#include "support/ChildProgram.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillane {
namespace {

const std::string kProgram = std::string(QUILLANE_PACKAGE_ROOT) + "/usr/bin/quillane-get";

using RunResult = test::ProgramRun;

// Nothing of the build tree in its environment: the path, a home in the
// folder, and the sanitizers' settings when this test runs under them.
RunResult RunPackaged(const test::TempFolder& folder, const std::vector<std::string>& args)
{
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "HOME=" + folder.Path()};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    return test::RunProgram(kProgram, args, folder.Path(), environment);
}

TEST(PackagedQuillaneGet, PrintsThePackageVersion)
{
    test::TempFolder folder;
    RunResult r = RunPackaged(folder, {"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "quillane-get " QUILLANE_PACKAGE_VERSION "\n");
}

TEST(PackagedQuillaneGet, SavesTheThumbnailFromTheStandIn)
{
    test::TempFolder folder;
    test::HttpsStandIn server;
    const std::string picture = test::MakeJpeg(48, 27);
    server.ServeBytes("/vi/pkg/maxresdefault.jpg", picture);
    server.ServePage("/watch?v=pkg", "<meta property=\"og:title\" content=\"Packaged\"><meta property=\"og:image\" content=\"" +
                                         server.Origin() + "/vi/pkg/maxresdefault.jpg\">");
    test::WriteWholeFile(folder / ".ca.pem", test::HttpsStandIn::CaPem());

    RunResult r = RunPackaged(folder, {"--title-name", "--ca-file", folder / ".ca.pem", server.Origin() + "/watch?v=pkg"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadWholeFile(folder / "Packaged.jpg"), picture);
    EXPECT_NE(r.out.find(folder / "Packaged.jpg"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace quillane

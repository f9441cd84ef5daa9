// quillane-get as the Debian package installs it, unpacked into a temporary
// root, run with nothing of the build tree in its environment.

#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace quillane {
namespace {

const std::string kProgram = std::string(QUILLANE_PACKAGE_ROOT) + "/usr/bin/quillane-get";

struct RunResult {
    int status = -1;  // the exit status; -1 when it did not exit normally
    std::string out;
    std::string err;
};

RunResult RunPackaged(const test::TempFolder& folder, const std::vector<std::string>& args)
{
    const std::string outPath = folder / ".stdout", errPath = folder / ".stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addchdir_np(&actions, folder.Path().c_str());

    std::vector<std::string> argvStrings = {kProgram};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = {"PATH=/usr/bin:/bin", "HOME=" + folder.Path()};
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name)) envStrings.push_back(std::string(name) + "=" + value);
    std::vector<char*> envp;
    for (auto& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    RunResult result;
    pid_t pid;
    if (posix_spawn(&pid, kProgram.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = test::ReadWholeFile(outPath);
    result.err = test::ReadWholeFile(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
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

// A thousand Download runs and a thousand previews against the stand-in, in
// one process. The stand-in runs in a child process of its own, so that what
// is measured here (resident memory, open descriptors) is the program's alone.

#include "retrieval/DownloadCommand.h"
#include "retrieval/QuickPreview.h"

#include "../retrieval/FakeServices.h"
#include "../retrieval/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillane {
namespace {

constexpr int kRuns = 1000;
constexpr int kWarmUp = 100;

// The stand-in in a forked child: it serves until the pipe to it closes.
class StandInProcess {
public:
    StandInProcess()
    {
        // Made before the fork, so that both sides hold the same authority.
        test::HttpsStandIn::CaPem();
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) throw std::runtime_error("pipe");
        m_pid = fork();
        if (m_pid < 0) throw std::runtime_error("fork");
        if (m_pid == 0) {
            close(toChild[1]);
            close(fromChild[0]);
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            Serve(toChild[0], fromChild[1]);
            _exit(0);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_control = toChild[1];
        if (read(fromChild[0], &m_port, sizeof m_port) != sizeof m_port) m_port = 0;
        close(fromChild[0]);
    }
    ~StandInProcess()
    {
        close(m_control);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }

    int Port() const { return m_port; }
    std::string Origin() const { return "https://localhost:" + std::to_string(m_port); }

private:
    static void Serve(int control, int reply)
    {
        test::HttpsStandIn server;
        const std::string origin = server.Origin();
        server.ServePage("/watch?v=abc", "<html><head><meta property=\"og:title\" content=\"My video\">"
                                         "<meta property=\"og:image\" content=\"" + origin +
                                             "/vi/abc/maxresdefault.jpg\"></head></html>");
        server.ServeBytes("/vi/abc/maxresdefault.jpg", test::MakeJpeg(320, 180));
        const int port = server.Port();
        if (write(reply, &port, sizeof port) != sizeof port) return;
        close(reply);
        char c;
        while (read(control, &c, 1) > 0) {
        }
    }

    pid_t m_pid = -1;
    int m_control = -1;
    int m_port = 0;
};

long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

int OpenDescriptors()
{
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (dirent* entry = readdir(dir))
            if (entry->d_name[0] != '.') ++count;
        closedir(dir);
    }
    return count - 1;  // the listing's own
}

struct Figures {
    long rssKiB;
    int descriptors;
};

TEST(Load, AThousandDownloadsAndPreviewsHoldNothingBack)
{
    StandInProcess standIn;
    ASSERT_NE(standIn.Port(), 0);
    test::SandboxedRoots roots;
    test::FakeServices services(test::StandInSettings(), Utf8ToString("localhost:" + std::to_string(standIn.Port())));
    test::FakeWindow ui;
    ui.checkBox1 = true;  // one file, replaced by every run
    ui.link = Utf8ToString(standIn.Origin() + "/watch?v=abc");

    Figures first{}, last{};
    int downloads = 0, previews = 0;
    for (int run = 1; run <= kRuns; ++run) {
        ui.log.clear();
        Button1Click(ui, services);
        if (ui.stateCaption == u"Currently: Finished Download Sucessfully") ++downloads;
        const int before = ui.previmAssignments;
        LoadIMGPreview(ui, services);
        if (ui.previmAssignments == before + 1 && ui.previm.Width() == 320) ++previews;
        if (run == kWarmUp) first = {ResidentKiB(), OpenDescriptors()};
    }
    last = {ResidentKiB(), OpenDescriptors()};

    std::cout << "after " << kWarmUp << " runs: " << first.rssKiB << " KiB resident, " << first.descriptors
              << " descriptors; after " << kRuns << ": " << last.rssKiB << " KiB, " << last.descriptors << "\n";
    ::testing::Test::RecordProperty("rss_kib_after_warm_up", std::to_string(first.rssKiB));
    ::testing::Test::RecordProperty("rss_kib_after_last", std::to_string(last.rssKiB));
    ::testing::Test::RecordProperty("descriptors_after_warm_up", std::to_string(first.descriptors));
    ::testing::Test::RecordProperty("descriptors_after_last", std::to_string(last.descriptors));

    EXPECT_EQ(downloads, kRuns);
    EXPECT_EQ(previews, kRuns);
    EXPECT_EQ(last.descriptors, first.descriptors);
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory in quarantine, so resident memory
    // says nothing here; its leak check at exit speaks instead.
#else
    EXPECT_LT(last.rssKiB - first.rssKiB, 4 * 1024) << "resident memory grew";
#endif
}

}  // namespace
}  // namespace quillane

// A thousand Download runs and a thousand previews against the stand-in, in
// one process. The stand-in runs in a child process of its own, so that what
// is measured here (resident memory, open descriptors or handles) is the
// program's alone.

#include "retrieval/DownloadCommand.h"
#include "retrieval/QuickPreview.h"

#include "support/FakeServices.h"
#include "support/FakeWindow.h"
#include "support/HttpsStandIn.h"
#include "support/TempFolder.h"
#include "support/TestPictures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#ifdef _WIN32
#include "support/Environment.h"

#include <cstdlib>
#include <filesystem>

#include <windows.h>
#include <psapi.h>
#else
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace quillane {
namespace {

constexpr int kRuns = 1000;
constexpr int kWarmUp = 100;

void ServePages(test::HttpsStandIn& server);

#ifdef _WIN32

// Names the file the stand-in child writes its port into; set only in the child.
constexpr char kStandInVariable[] = "QUILLANE_LOAD_STAND_IN";

// The stand-in in a child process: this program again, running only the
// disabled test below. It serves until its standard input ends, which it does
// when this process closes the pipe or ends in any way.
class StandInProcess {
public:
    StandInProcess()
    {
        const std::string portFile = m_folder / "port";
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) +
                                   L"\" --gtest_also_run_disabled_tests --gtest_filter=LoadStandIn.DISABLED_Serve";
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE read = nullptr;
        if (!CreatePipe(&read, &m_control, &inherit, 0)) throw std::runtime_error("CreatePipe");
        SetHandleInformation(m_control, HANDLE_FLAG_INHERIT, 0);
        // The child's own test report would only clutter this one's.
        HANDLE quiet = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = read;
        startup.hStdOutput = quiet;
        startup.hStdError = quiet;
        PROCESS_INFORMATION process{};
        test::SetEnv(kStandInVariable, portFile);
        const BOOL started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                            &startup, &process);
        test::UnsetEnv(kStandInVariable);
        CloseHandle(read);
        CloseHandle(quiet);
        if (!started) throw std::runtime_error("CreateProcessW");
        CloseHandle(process.hThread);
        m_process = process.hProcess;
        test::WaitForFile(portFile);
        m_port = std::atoi(test::ReadWholeFile(portFile).c_str());
        m_caPem = test::ReadWholeFile(portFile + ".ca");
    }
    ~StandInProcess()
    {
        CloseHandle(m_control);
        WaitForSingleObject(m_process, INFINITE);
        CloseHandle(m_process);
    }

    int Port() const { return m_port; }
    std::string Origin() const { return "https://localhost:" + std::to_string(m_port); }
    /// The authority the child's stand-in was signed by.
    const std::string& CaPem() const { return m_caPem; }

private:
    test::TempFolder m_folder;
    std::string m_caPem;
    HANDLE m_control = nullptr;
    HANDLE m_process = nullptr;
    int m_port = 0;
};

// The child's side of StandInProcess; run alone, it does nothing.
TEST(LoadStandIn, DISABLED_Serve)
{
    const char* portFile = std::getenv(kStandInVariable);
    if (!portFile) GTEST_SKIP() << "serves only as the load test's stand-in";
    test::HttpsStandIn server;
    ServePages(server);
    const std::string file = portFile;
    // The authority first: each process makes its own, and the port file
    // tells the parent that both are there.
    test::WriteWholeFile(file + ".ca", test::HttpsStandIn::CaPem());
    test::WriteWholeFile(file + ".part", std::to_string(server.Port()));
    std::filesystem::rename(test::FsPath(file + ".part"), test::FsPath(file));
    char c;
    DWORD n = 0;
    while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {
    }
}

long ResidentKiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return -1;
    return static_cast<long>(counters.WorkingSetSize / 1024);
}

int OpenDescriptors()
{
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? static_cast<int>(count) : -1;
}

#else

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
    /// The authority the child's stand-in was signed by: this process's own.
    std::string CaPem() const { return test::HttpsStandIn::CaPem(); }

private:
    static void Serve(int control, int reply)
    {
        test::HttpsStandIn server;
        ServePages(server);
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

#endif

// What the stand-in serves: a watch page and its picture.
void ServePages(test::HttpsStandIn& server)
{
    const std::string origin = server.Origin();
    server.ServePage("/watch?v=abc", "<html><head><meta property=\"og:title\" content=\"My video\">"
                                     "<meta property=\"og:image\" content=\"" + origin +
                                         "/vi/abc/maxresdefault.jpg\"></head></html>");
    server.ServeBytes("/vi/abc/maxresdefault.jpg", test::MakeJpeg(320, 180));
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
    HttpSettings settings = test::StandInSettings();
    settings.trustedRootsPem = standIn.CaPem();
    test::FakeServices services(settings, Utf8ToString("localhost:" + std::to_string(standIn.Port())));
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

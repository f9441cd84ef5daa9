#include "ShellOpen.h"

#include "Paths.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace quillane {

namespace {

std::function<void(const std::string&)>& TestOpener()
{
    static std::function<void(const std::string&)> opener;
    return opener;
}

#ifndef _WIN32

std::string AbsoluteHostPath(const String& path)
{
    std::string host = HostPath(path);
    if (!host.empty() && host.front() == '/') return host;
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    if (ec) return host;
    // A relative name that begins with "-" would read as an option; from the
    // root on it cannot.
    return (cwd / host).string();
}

void StartDetached(const std::string& hostPath)
{
    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0) return;
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    std::string program = "xdg-open";
    std::string argument = hostPath;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (rc != 0) return;

    // Reaped off the caller's thread so the opener leaves no zombie and the
    // caller never waits for it.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // Without a thread the child stays a zombie until the program ends;
        // opening still worked.
    }
}

#endif

}  // namespace

void SetShellOpenerForTesting(std::function<void(const std::string& hostPath)> opener)
{
    TestOpener() = std::move(opener);
}

void ShellOpen(const String& path)
{
#ifdef _WIN32
    const String rooted = RootedPath(path);
    if (TestOpener()) {
        TestOpener()(StringToUtf8(rooted));
        return;
    }
    ShellExecuteW(nullptr, L"open", reinterpret_cast<const wchar_t*>(rooted.c_str()), L"", nullptr, SW_SHOW);
#else
    std::string hostPath = AbsoluteHostPath(path);
    if (TestOpener()) {
        TestOpener()(hostPath);
        return;
    }
    StartDetached(hostPath);
#endif
}

}  // namespace quillane

#include "ShellOpen.h"

#include "Paths.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <thread>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace quillane {

namespace {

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

}  // namespace

void ShellOpen(const String& path)
{
    std::string hostPath = AbsoluteHostPath(path);
    if (const auto& opener = ShellOpenerForTesting()) {
        opener(hostPath);
        return;
    }
    StartDetached(hostPath);
}

}  // namespace quillane

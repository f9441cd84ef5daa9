// quillane-get: the Download command for scripts and machines without a desktop.

#include "CommandLine.h"
#include "ConsoleWindow.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "retrieval/DownloadCommand.h"
#include "retrieval/LastSuccessDownloaded.h"

#include <cstdio>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

using namespace quillane;

namespace {

std::string SavedHostPath(const String& windowsPath)
{
    std::error_code ec;
#ifdef _WIN32
    // From the UTF-16 text itself: a narrow path would be read in the ANSI code
    // page, and titles often hold characters outside it.
    std::filesystem::path p = std::filesystem::absolute(std::filesystem::path(windowsPath), ec);
    if (ec) return StringToUtf8(windowsPath);
    const std::u8string normal = p.lexically_normal().u8string();
    return std::string(normal.begin(), normal.end());
#else
    std::filesystem::path p = std::filesystem::absolute(HostPath(windowsPath), ec);
    return ec ? HostPath(windowsPath) : p.lexically_normal().string();
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    CommandLine options;
    if (auto error = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), options)) {
        std::fprintf(stderr, "quillane-get: %s\nTry 'quillane-get --help'.\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("quillane-get 1.0.0");
        return 0;
    }

    PlatformServices services;
    if (!options.caFile.empty()) {
        try {
            const Bytes pem = ReadFileBytes(Utf8ToString(options.caFile));
            services.httpSettings.trustedRootsPem.assign(pem.begin(), pem.end());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", options.caFile.c_str(), e.what());
            return 2;
        }
    }

    ConsoleWindow window(stdout, stderr, isatty(fileno(stderr)) != 0);
    window.titleName = options.titleName;
    window.downloads = options.downloads;
    window.showLink = options.showLink;

    int failures = 0;
    for (const std::string& link : options.links) {
        window.Reset();
        window.link = Utf8ToString(link);
        Button1Click(window, services);
        if (window.Succeeded()) {
            std::printf("%s\n", SavedHostPath(LastSuccessDownloaded).c_str());
        } else {
            ++failures;
            std::fprintf(stderr, "quillane-get: %s: %s\n", link.c_str(), window.FailureText().c_str());
        }
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}

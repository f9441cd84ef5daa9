// quillane-get: the Download command for scripts and machines without a desktop.

#include "CommandLine.h"
#include "ConsoleWindow.h"
#include "Version.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "retrieval/DownloadCommand.h"
#include "retrieval/LastSuccessDownloaded.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#include <windows.h>
#include <shellapi.h>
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

#ifdef _WIN32
// argv is in the ANSI code page, which loses every character outside it: the
// arguments are taken from the UTF-16 command line and passed on as UTF-8.
std::vector<std::string> Arguments(int, char**)
{
    std::vector<std::string> arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide) return arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(StringToUtf8(reinterpret_cast<const char16_t*>(wide[i])));
    LocalFree(wide);
    return arguments;
}

// What is printed is UTF-8; the console shows it so while the program runs,
// and gets its own code page back afterwards.
class Utf8Console {
public:
    Utf8Console() : m_saved(GetConsoleOutputCP())
    {
        if (m_saved != 0) SetConsoleOutputCP(CP_UTF8);
    }
    ~Utf8Console()
    {
        if (m_saved != 0) SetConsoleOutputCP(m_saved);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT m_saved;
};
#else
std::vector<std::string> Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

struct Utf8Console {};
#endif

}  // namespace

int main(int argc, char** argv)
{
    [[maybe_unused]] const Utf8Console console;
    CommandLine options;
    if (auto error = ParseCommandLine(Arguments(argc, argv), options)) {
        std::fprintf(stderr, "quillane-get: %s\nTry 'quillane-get --help'.\n", error->c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("quillane-get %s\n", kVersion);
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

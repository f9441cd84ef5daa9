// quillane-get: the Download command for scripts and machines without a desktop.

#include "Batch.h"
#include "CommandLine.h"
#include "ExitGate.h"
#include "LinkList.h"
#include "Version.h"

#include "platform/FileSystem.h"

#include <cstdio>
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

    EndOnInterrupt();
    std::vector<std::string> links;
    std::string reading;
    try {
        links = CollectLinks(options.sources, [&reading](const std::string& name) {
            reading = name == "-" ? "standard input" : name;
            return ReadBatchFile(name);
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", reading.c_str(), e.what());
        return 2;
    }

    PlatformServices services;
    if (!options.caFile.empty()) {
        try {
            // A path from the command line is the host's own, used as given.
            const Bytes pem = ReadHostFileBytes(options.caFile);
            services.httpSettings.trustedRootsPem.assign(pem.begin(), pem.end());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", options.caFile.c_str(), e.what());
            return 2;
        }
    }

    BatchSettings settings;
    settings.titleName = options.titleName;
    settings.downloads = options.downloads;
    settings.showLink = options.showLink;
    settings.json = options.json;
    settings.jobs = options.jobs;
    settings.exactLink = options.exactLink;
    settings.pageHost = options.pageHost;
    settings.size = options.size;
    settings.webp = options.webp;
    settings.listThumbnails = options.listThumbnails;
    services.thumbnailHost = Utf8ToString(options.thumbnailHost);
    settings.progressBar = isatty(fileno(stderr)) != 0;

    const int failures = SaveThumbnails(links, settings, services, stdout, stderr);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

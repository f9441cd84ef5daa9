// quillane-get: the Download command for scripts and machines without a desktop.

#include "Batch.h"
#include "CommandLine.h"
#include "ExitGate.h"
#include "LinkList.h"
#include "TerminalText.h"
#include "Version.h"

#include "platform/Console.h"
#include "platform/FileSystem.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

using namespace quillane;

int main(int argc, char** argv)
{
    [[maybe_unused]] const Utf8Console console;
    CommandLine options;
    if (auto error = ParseCommandLine(ProgramArguments(argc, argv), options)) {
        std::fprintf(stderr, "quillane-get: %s\nTry 'quillane-get --help'.\n", MessageText(*error).c_str());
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
        std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", MessageText(reading).c_str(), MessageText(e.what()).c_str());
        return 2;
    }

    PlatformServices services;
    if (!options.caFile.empty()) {
        try {
            // A path from the command line is the host's own, used as given.
            const Bytes pem = ReadHostFileBytes(options.caFile);
            services.httpSettings.trustedRootsPem.assign(pem.begin(), pem.end());
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", MessageText(options.caFile).c_str(), MessageText(e.what()).c_str());
            return 2;
        }
    }

    services.thumbnailHost = Utf8ToString(options.thumbnailHost);
    BatchSettings& settings = options.run;
    settings.progressBar = IsTerminal(stderr);
    settings.outputTerminal = IsTerminal(stdout);

    std::optional<DownloadArchive> archive;
    if (!options.downloadArchive.empty()) {
        try {
            archive.emplace(options.downloadArchive);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "quillane-get: cannot read %s: %s\n", MessageText(options.downloadArchive).c_str(), MessageText(e.what()).c_str());
            return 2;
        }
        settings.archive = &*archive;
    }

    const int failures = SaveThumbnails(links, settings, services, stdout, stderr);
    std::fflush(stdout);
    return failures == 0 ? 0 : 1;
}

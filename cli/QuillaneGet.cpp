/*
 * Takes one run from its arguments to its exit status. It parses the options and answers --help or
 * --version, then collects the links from the arguments and batch files. A run for a channel's
 * picture stops if any link names no channel. It then sets up the services: trusted roots from
 * --ca-file, the thumbnail host, and routes for the channel picture hosts, before handing the
 * links to SaveThumbnails. Each early stop writes one line to err and returns 2, or 0 for help and
 * version; the saving itself ends in 0 or 1.
 */
#include "QuillaneGet.h"

#include "Version.h"

#include "cli/run/Batch.h"
#include "cli/run/ChannelRun.h"
#include "cli/options/CommandLine.h"
#include "cli/options/LinkList.h"
#include "cli/output/TerminalText.h"

#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/HostFile.h"

#include <algorithm>
#include <optional>

namespace quillane {

namespace {

// The largest certificate bundle taken: the system's whole bundle is about
// 0.2 MiB.
constexpr std::size_t kMostCaFileBytes = 16u << 20;

// Reads in steps of up to 1 MiB until Read gives 0. The read window never reaches past one byte
// over the limit, so a file of exactly 16 MiB reads whole, while one byte more throws.
std::string ReadCaFile(const std::string& hostPath)
{
    HostFile file(hostPath, HostFile::Mode::Read);
    std::string pem;
    for (;;) {
        const std::size_t before = pem.size();
        pem.resize(std::min(before + (1u << 20), kMostCaFileBytes + 1));
        const std::size_t n = file.Read(pem.data() + before, pem.size() - before);
        pem.resize(before + n);
        if (n == 0) return pem;
        if (pem.size() > kMostCaFileBytes)
            throw Exception(u"larger than 16 MiB, more than a bundle of certificates holds");
    }
}

// A file of the command line that cannot be read ends the run before any link.
int CannotRead(std::FILE* err, const std::string& name, const std::exception& e)
{
    std::fprintf(err, "quillane-get: cannot read %s: %s\n", MessageText(name).c_str(), MessageText(e.what()).c_str());
    return 2;
}

int UsageError(std::FILE* err, const std::string& error)
{
    std::fprintf(err, "quillane-get: %s\nTry 'quillane-get --help'.\n", MessageText(error).c_str());
    return 2;
}

}  // namespace

int RunQuillaneGet(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out, std::FILE* err,
                   PlatformServices& services)
{
    CommandLine options;
    if (auto error = ParseCommandLine(arguments, options)) return UsageError(err, *error);
    if (options.help) {
        std::fputs(UsageText().c_str(), out);
        return 0;
    }
    if (options.version) {
        std::fprintf(out, "quillane-get %s\n", kVersion);
        return 0;
    }

    CollectedLinks collected;
    std::string reading;
    try {
        // reading holds the name being opened, so a failure names the right file; "-" is read from
        // `in` and told as standard input.
        collected = CollectLinks(options.sources, [&reading, in](const std::string& name) {
            reading = name == "-" ? "standard input" : name;
            return OpenBatchFile(name, in);
        });
    } catch (const std::exception& e) {
        return CannotRead(err, reading, e);
    }
    for (const std::string& name : collected.filesWithoutLinks)
        std::fprintf(err, "quillane-get: no links in %s\n", name == "-" ? "standard input" : name.c_str());
    // Batch files that hold nothing leave the run as one given no link.
    if (collected.links.empty()) return UsageError(err, kNoLinkGiven);
    // A channel's picture of a link that names no channel is no run at all.
    if (const SaveMode* save = std::get_if<SaveMode>(&options.run.mode))
        if (const auto* channel = std::get_if<ChannelPictureSize>(&save->picture))
            for (const std::string& link : collected.links)
                if (const std::optional<std::string> refusal = ChannelLinkRefusal(link, channel->kind))
                    return UsageError(err, *refusal);

    if (!options.caFile.empty()) {
        try {
            // A path from the command line is the host's own, used as given.
            services.httpSettings.trustedRootsPem = ReadCaFile(options.caFile);
        } catch (const std::exception& e) {
            return CannotRead(err, options.caFile, e);
        }
    }
    services.thumbnailHost = options.thumbnailHost;
    if (!options.pictureHost.empty()) {
        // HOST[:PORT], checked as the option was read.
        const std::size_t colon = options.pictureHost.find(':');
        const std::string address = options.pictureHost.substr(0, colon);
        // With no port, 443 is used; "HOST:8443" routes each channel picture host to HOST on port
        // 8443.
        const int port = colon == std::string::npos ? 443 : std::stoi(options.pictureHost.substr(colon + 1));
        for (const std::string_view host : kChannelPictureHosts)
            services.httpSettings.routes.push_back({std::string(host), address, port});
    }
    RunSettings& settings = options.run;
    // The progress bar depends on err being a terminal, and the escaping of printed paths on out
    // being one.
    settings.shape.progressBar = IsTerminal(err);
    settings.shape.outputTerminal = IsTerminal(out);

    int failures = 0;
    try {
        failures = SaveThumbnails(collected.links, settings, services, out, err);
    } catch (const ArchiveUnreadable& e) {
        return CannotRead(err, settings.archive, e);
    }
    // Any failed link makes the status 1.
    std::fflush(out);
    return failures == 0 ? 0 : 1;
}

}  // namespace quillane

#include "CommandLine.h"

#include <charconv>

namespace quillane {

namespace {

enum class Valued { CaFile, BatchFile, Jobs };

struct ValuedOption {
    Valued which;
    const char* shortName;  // nullptr: none
    const char* longName;
    const char* missing;    // the error for a missing value
};

constexpr ValuedOption kValued[] = {
    {Valued::BatchFile, "-a", "--batch-file", "--batch-file needs a file"},
    {Valued::Jobs, "-j", "--jobs", "--jobs needs a number"},
    {Valued::CaFile, nullptr, "--ca-file", "--ca-file needs a file"},
};

std::optional<std::string> Take(const ValuedOption& option, const std::string& value, CommandLine& out)
{
    if (value.empty()) return option.missing;
    switch (option.which) {
    case Valued::CaFile: out.caFile = value; break;
    case Valued::BatchFile: out.sources.push_back({LinkSource::Kind::BatchFile, value}); break;
    case Valued::Jobs: {
        int jobs = 0;
        const char* end = value.data() + value.size();
        const auto [at, error] = std::from_chars(value.data(), end, jobs);
        if (error != std::errc() || at != end || jobs < 1 || jobs > kMaxJobs)
            return "--jobs takes a number from 1 to " + std::to_string(kMaxJobs) + ", not " + value;
        out.jobs = jobs;
        break;
    }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            out.sources.push_back({LinkSource::Kind::Link, a});
            continue;
        }
        if (a == "--") {
            optionsEnded = true;
            continue;
        }
        bool valued = false;
        for (const ValuedOption& option : kValued) {
            const std::string longName = option.longName;
            std::optional<std::string> value;
            if (a == longName || (option.shortName && a == option.shortName)) {
                if (i + 1 >= args.size()) return option.missing;
                value = args[++i];
            } else if (a.rfind(longName + "=", 0) == 0) {
                value = a.substr(longName.size() + 1);
            } else if (option.shortName && a.size() > 2 && a.rfind(option.shortName, 0) == 0) {
                value = a.substr(2);
            } else {
                continue;
            }
            if (auto error = Take(option, *value, out)) return error;
            valued = true;
            break;
        }
        if (valued) continue;
        if (a == "--title-name") {
            out.titleName = true;
        } else if (a == "--downloads") {
            out.downloads = true;
        } else if (a == "--show-link") {
            out.showLink = true;
        } else if (a == "--json") {
            out.json = true;
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            return "unknown option " + a;
        }
    }
    if (out.sources.empty() && !out.help && !out.version) return "no video link given";
    return std::nullopt;
}

std::string UsageText()
{
    return "Usage: quillane-get [OPTIONS] LINK...\n"
           "       quillane-get [OPTIONS] -a FILE\n"
           "Saves the thumbnail picture of each video link as a JPEG file.\n"
           "\n"
           "  -a, --batch-file FILE  take links from FILE, one a line ('-': standard input)\n"
           "  -j, --jobs N           save up to N links at once (1 to 64, default 1)\n"
           "      --json             print one JSON object per link instead of the text lines\n"
           "      --title-name       name the file after the video title (default: image<N>.jpg)\n"
           "      --downloads        save into your Downloads folder (default: the current folder)\n"
           "      --show-link        print the thumbnail link of each video\n"
           "      --ca-file FILE     trust the certificate authorities in FILE (PEM) instead of the system's\n"
           "  -h, --help             show this text\n"
           "      --version          show the version\n"
           "\n"
           "Links from the arguments and from batch files are taken in the order given;\n"
           "a batch file's blank lines and lines starting with '#' are skipped.\n"
           "Exit status: 0 when every link was saved, 1 when any link failed, 2 for a\n"
           "usage error or a file that cannot be read, 130 when interrupted.\n";
}

}  // namespace quillane

#include "CommandLine.h"

namespace quillane {

std::optional<std::string> ParseCommandLine(const std::vector<std::string>& args, CommandLine& out)
{
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (optionsEnded || a.empty() || a[0] != '-' || a == "-") {
            out.links.push_back(a);
        } else if (a == "--") {
            optionsEnded = true;
        } else if (a == "--title-name") {
            out.titleName = true;
        } else if (a == "--downloads") {
            out.downloads = true;
        } else if (a == "--show-link") {
            out.showLink = true;
        } else if (a == "--ca-file") {
            if (i + 1 >= args.size()) return "--ca-file needs a file";
            out.caFile = args[++i];
        } else if (a.rfind("--ca-file=", 0) == 0) {
            out.caFile = a.substr(10);
            if (out.caFile.empty()) return "--ca-file needs a file";
        } else if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--version") {
            out.version = true;
        } else {
            return "unknown option " + a;
        }
    }
    if (out.links.empty() && !out.help && !out.version) return "no video link given";
    return std::nullopt;
}

std::string UsageText()
{
    return "Usage: quillane-get [OPTIONS] LINK...\n"
           "Saves the thumbnail picture of each video link as a JPEG file.\n"
           "\n"
           "  --title-name     name the file after the video title (default: image<N>.jpg)\n"
           "  --downloads      save into your Downloads folder (default: the current folder)\n"
           "  --show-link      print the thumbnail link of each video\n"
           "  --ca-file FILE   trust the certificate authorities in FILE (PEM) instead of the system's\n"
           "  --help           show this text\n"
           "  --version        show the version\n"
           "\n"
           "The exit status is 0 only when every link was saved.\n";
}

}  // namespace quillane

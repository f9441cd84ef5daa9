/*
 * Turns the command line's link sources into one ordered list. LinksInBatchText splits a batch
 * text into trimmed lines, CollectLinks takes direct links as they are and expands each batch file
 * through the reader it is given, and ReadBatchFile is that reader for host files and standard
 * input.
 */
#include "LinkList.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace quillane {

namespace {

std::string_view Trimmed(std::string_view line)
{
    // '\r' counts as blank so the CR of a CR LF end is trimmed with the spaces.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    return line;
}

}  // namespace

std::vector<std::string> LinksInBatchText(std::string_view text)
{
    // The byte order mark is dropped only at the very start of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<std::string> links;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, end));
        // No '\n' left means this is the last line without an end, so the rest is consumed; "a\nb"
        // yields "a", then "b".
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The '#' test comes after trimming, so "  # x" is skipped too.
        if (line.empty() || line.front() == '#') continue;
        links.emplace_back(line);
    }
    return links;
}

std::vector<std::string> CollectLinks(const std::vector<LinkSource>& sources, const BatchFileReader& read)
{
    std::vector<std::string> links;
    for (const LinkSource& source : sources) {
        if (source.kind == LinkSource::Kind::Link) {
            links.push_back(source.text);
            continue;
        }
        // Any exception of the reader passes through, so a batch file that cannot be read stops
        // the collection.
        for (std::string& link : LinksInBatchText(read(source.text))) links.push_back(std::move(link));
    }
    return links;
}

std::string ReadBatchFile(const std::string& name)
{
    if (name != "-") {
        // A name from the command line is a path of the host, used as given.
        const Bytes bytes = ReadHostFileBytes(name);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string text;
    char buffer[8192];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) text.append(buffer, n);
    if (std::ferror(stdin)) throw std::runtime_error(std::strerror(errno));
    return text;
}

}  // namespace quillane

/*
 * Turns link sources into one ordered list of links. A link source is copied as it is. A batch
 * file is opened through the given opener and read line by line with LineReader, and each line is
 * reduced by BatchLineText. LinksInBatchText applies the same line rules to text held in memory.
 */
#include "LinkList.h"

#include "platform/HostFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace quillane {

std::string_view BatchLineText(std::string_view line, bool first)
{
    // The byte order mark is dropped only on the first line, and before any trimming.
    if (first && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && blank(line.back())) line.remove_suffix(1);
    // A '#' counts only when it is the first character left after trimming, so "  # note" is
    // skipped but "a#b" is kept.
    if (!line.empty() && line.front() == '#') return {};
    return line;
}

namespace {

LineReader::Source TextSource(std::string_view text)
{
    // The captured view moves past each copy. Once it is empty the source returns 0, which ends
    // the reader, so the text must outlive the reader.
    return [text](char* into, std::size_t size) mutable {
        const std::size_t n = std::min(size, text.size());
        std::memcpy(into, text.data(), n);
        text.remove_prefix(n);
        return n;
    };
}

void AppendLinks(LineReader& reader, std::vector<std::string>& links)
{
    while (const auto line = reader.Next()) {
        const std::string_view link = BatchLineText(*line, reader.LineNumber() == 1);
        // The line's view lasts only until the next call to Next, so it is copied into the vector
        // here.
        if (!link.empty()) links.emplace_back(link);
    }
}

}  // namespace

std::vector<std::string> LinksInBatchText(std::string_view text)
{
    std::vector<std::string> links;
    LineReader reader(TextSource(text));
    AppendLinks(reader, links);
    return links;
}

CollectedLinks CollectLinks(const std::vector<LinkSource>& sources, const BatchFileOpener& open)
{
    CollectedLinks collected;
    for (const LinkSource& source : sources) {
        if (source.kind == LinkSource::Kind::Link) {
            collected.links.push_back(source.text);
            continue;
        }
        const std::size_t before = collected.links.size();
        LineReader reader(open(source.text));
        AppendLinks(reader, collected.links);
        if (collected.links.size() == before) collected.filesWithoutLinks.push_back(source.text);
    }
    return collected;
}

LineReader::Source OpenBatchFile(const std::string& name, std::FILE* in)
{
    if (name == "-") {
        return [in](char* into, std::size_t size) {
            const std::size_t n = std::fread(into, 1, size, in);
            // A zero-byte read without a stream error is the end of input; with an error, it
            // raises with errno's text.
            if (n == 0 && std::ferror(in)) throw std::runtime_error(std::strerror(errno));
            return n;
        };
    }
    // A name from the command line is a path of the host, used as given.
    auto file = std::make_shared<HostFile>(name, HostFile::Mode::Read);
    return [file](char* into, std::size_t size) { return file->Read(into, size); };
}

}  // namespace quillane

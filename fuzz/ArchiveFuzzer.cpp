// The line reader and the download archive over arbitrary files. The first
// byte sets the size of the pieces the reader is fed (1 to 255, or 64 KiB),
// the next eleven are an id to record, the rest is the file. The reader's
// lines must be the file's split at LF with a CR before it dropped, a line
// over the limit raising and nothing else; the archive must hold every id
// the file records, record the new one on a line of its own with a line end
// before it only when the file's last line has none, never record an id
// twice, and leave no file open.

#include "FuzzSupport.h"
#include "cli/run/DownloadArchive.h"
#include "cli/options/LineReader.h"
#include "cli/options/LinkList.h"
#include "platform/Errors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using quillane::LineReader;

std::string g_folder;

// The file split as the reader splits it, or nothing when a line is over the limit.
std::optional<std::vector<std::string>> ExpectedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        std::string line = text.substr(at, lf == std::string::npos ? std::string::npos : lf - at);
        if (lf != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > LineReader::kMaxLine) return std::nullopt;
        lines.push_back(line);
        at = lf == std::string::npos ? text.size() : lf + 1;
    }
    return lines;
}

// The ids the lines record, by the archive's rules written out plainly.
std::vector<std::string> RecordedIds(const std::vector<std::string>& lines)
{
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string line = lines[i];
        if (i == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        line = line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
        if (line.rfind("youtube ", 0) != 0) continue;
        ids.push_back(line.substr(line.find_first_not_of(" \t", 8)));
    }
    return ids;
}

void WriteFile(const std::string& path, const std::string& content)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

std::string ReadFile(const std::string& path)
{
    std::string content;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) std::abort();
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) content.append(buffer, n);
    std::fclose(f);
    return content;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/quillane-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_folder = pattern;
    std::atexit([] {
        unlink((g_folder + "/archive.txt").c_str());
        rmdir(g_folder.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader bytes(data, size);
    const std::uint8_t pieceByte = bytes.Byte();
    const std::size_t piece = pieceByte == 0 ? 65536 : pieceByte;
    std::string id(bytes.Take(11));
    const std::string text(bytes.Take(bytes.RestSize()));
    const std::optional<std::vector<std::string>> expected = ExpectedLines(text);

    // The reader alone, fed in pieces of the chosen size.
    std::string_view rest = text;
    LineReader reader([&rest, piece](char* into, std::size_t room) {
        const std::size_t n = std::min({room, piece, rest.size()});
        std::memcpy(into, rest.data(), n);
        rest.remove_prefix(n);
        return n;
    });
    std::vector<std::string> lines;
    bool tooLong = false;
    try {
        while (const auto line = reader.Next()) {
            lines.emplace_back(*line);
            FUZZ_CHECK(reader.LineNumber() == lines.size());
        }
    } catch (const quillane::Exception& e) {
        tooLong = true;
        FUZZ_CHECK(std::string(e.what()).find(" is longer than 64 KiB") != std::string::npos);
    }
    FUZZ_CHECK(tooLong == !expected);
    if (!expected) return 0;
    FUZZ_CHECK(lines == *expected);
    FUZZ_CHECK(reader.Consumed() == text.size());
    FUZZ_CHECK(reader.EndsWithLineEnd() == (text.empty() || text.back() == '\n'));

    // The archive over the same bytes as a file; an id of the file's, or a
    // new one.
    const std::string path = g_folder + "/archive.txt";
    WriteFile(path, text);
    const std::vector<std::string> ids = RecordedIds(lines);
    id.erase(std::remove(id.begin(), id.end(), '\n'), id.end());
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!id.empty() && blank(id.front())) id.erase(0, 1);
    while (!id.empty() && blank(id.back())) id.pop_back();
    if (id.empty()) id = "AAAAAAAAAAA";

    const int before = quillane::fuzz::OpenDescriptors();
    {
        quillane::DownloadArchive archive(path);
        for (const std::string& held : ids) FUZZ_CHECK(archive.Holds(held));
        const bool held = std::find(ids.begin(), ids.end(), id) != ids.end();
        FUZZ_CHECK(archive.Holds(id) == held);
        FUZZ_CHECK(static_cast<bool>(archive.ClaimSave(id)) == !held);
        archive.Record(id);
        archive.Record(id);
        const std::string after = ReadFile(path);
        if (held) {
            FUZZ_CHECK(after == text);
        } else {
            const bool ended = text.empty() || text.back() == '\n';
            FUZZ_CHECK(after == text + (ended ? "" : "\n") + "youtube " + id + "\n");
        }
        FUZZ_CHECK(!archive.ClaimSave(id));
    }
    FUZZ_CHECK(quillane::fuzz::OpenDescriptors() == before);
    // Read again, the file holds the id by the same rules.
    quillane::DownloadArchive again(path);
    FUZZ_CHECK(again.Holds(id));
    return 0;
}

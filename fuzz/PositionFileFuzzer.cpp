// The restore of the settings store over an arbitrary position file, in a
// settings folder of its own under the temporary folder. Only the two failure
// types of the store may come out, every value set must be what the
// conversion makes of its line, and no file may stay open.

#include "FuzzSupport.h"
#include "platform/Convert.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "settings/SettingsStore.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string g_programData;

// The lines as the store reads them: up to LF, a CR right before it dropped;
// without an LF, the rest of the file as it stands.
std::string Line(const std::string& text, std::size_t& at)
{
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) {
        std::string rest = text.substr(at);
        at = text.size();
        return rest;
    }
    std::string line = text.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<int> Expected(const std::string& line)
{
    quillane::String text;
    for (unsigned char c : line) text.push_back(c);
    try {
        return quillane::StrToInt(text);
    } catch (const quillane::EConvertError&) {
        return std::nullopt;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char pattern[] = "/tmp/quillane-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_programData = std::string(pattern) + "/";
    quillane::CurrentPathRoots().programData = [] { return g_programData; };
    mkdir((g_programData + "JUB").c_str(), 0777);
    std::atexit([] {
        std::string root = g_programData;
        unlink((root + "JUB/oldposition").c_str());
        rmdir((root + "JUB").c_str());
        rmdir(root.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string content(reinterpret_cast<const char*>(data), size);
    const std::string path = g_programData + "JUB/oldposition";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }

    std::size_t at = 0;
    const std::string line1 = Line(content, at);
    const std::string line2 = Line(content, at);
    std::optional<int> left, top;
    const int before = quillane::fuzz::OpenDescriptors();
    try {
        quillane::RestoreSettings({[&](int v) { left = v; }, [&](int v) { top = v; }, [] {}, [] {}});
        FUZZ_CHECK(left && top);
    } catch (const quillane::EConvertError&) {
        FUZZ_CHECK(!(left && top));
    } catch (const quillane::EInOutError&) {
    }
    FUZZ_CHECK(quillane::fuzz::OpenDescriptors() == before);
    FUZZ_CHECK(left == Expected(line1));
    if (left) FUZZ_CHECK(top == Expected(line2));
    else FUZZ_CHECK(!top);
    return 0;
}

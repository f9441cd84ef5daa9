// The path of an output template over arbitrary titles, as a page may send
// them. The first byte picks the template, whether titles are restricted,
// the unit of the name limit and whether the title comes as UTF-8 or raw
// UTF-16 units; the second byte is the limit. The title is the playlist's
// title too. Whatever the title, the path
// keeps the template's levels (a title never adds a folder nor names the
// folder above), holds none of the characters a name cannot, and each level
// with a title fits the limit.

#include "FuzzSupport.h"
#include "cli/options/OutputTemplate.h"
#include "retrieval/FileNaming.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using quillane::NameLimit;
using quillane::String;
using quillane::StringView;

constexpr std::array<const char*, 6> kTemplates = {
    "%(title)s.%(ext)s",
    "%(title)s/%(id)s.jpg",
    "shots/%(title)s/%(title)s [%(id)s].%(ext)s",
    "/srv/%(size)s/%(title)s",
    "%(playlist)s/%(playlist_index)s %(title)s.%(ext)s",
    "%(playlist)s - %(title)s [%(playlist_id)s]",
};

std::vector<String> Levels(StringView path)
{
    std::vector<String> levels(1);
    for (char16_t c : path) {
        if (c == u'\\')
            levels.emplace_back();
        else
            levels.back() += c;
    }
    return levels;
}

bool Forbidden(char16_t c)
{
    return c <= 0x1F || StringView(u"/:*?\"<>|").find(c) != StringView::npos;
}

bool Restricted(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-' || c == u'_' ||
           c == u'.';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) return 0;
    const unsigned pick = data[0];
    const char* text = kTemplates[pick % kTemplates.size()];
    const bool restrict = pick & 4;
    const NameLimit limit{pick & 8 ? NameLimit::Unit::Utf16Units : NameLimit::Unit::Utf8Bytes, data[1]};
    const String title = pick & 16 ? quillane::fuzz::Utf16Units(data + 2, size - 2)
                                   : quillane::fuzz::Utf8Text(data + 2, size - 2);

    quillane::OutputTemplate t;
    FUZZ_CHECK(!quillane::OutputTemplate::Read(text, t));
    const String path = t.Path({title, u"aqz-KE-bpKQ", u"maxresdefault", u"jpg", title, u"PLx1", u"07"}, restrict, u"",
                               [&limit](const String&) { return limit; });

    // The template's own levels, filled with an empty title.
    const std::vector<String> shape = Levels(t.Path({u"", u"aqz-KE-bpKQ", u"maxresdefault", u"jpg", u"", u"PLx1", u"07"}, false, u"",
                                                    [](const String&) { return NameLimit{}; }));
    const std::vector<String> levels = Levels(path);
    FUZZ_CHECK(levels.size() == shape.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const String& level = levels[i];
        if (level == shape[i]) continue;  // no title in it, or none left
        FUZZ_CHECK(level != u"." && level != u"..");
        FUZZ_CHECK(!std::all_of(level.begin(), level.end(), [](char16_t c) { return c == u'.' || c == u' '; }));
        for (char16_t c : level) FUZZ_CHECK(!Forbidden(c));
        if (restrict)
            for (char16_t c : level) FUZZ_CHECK(Restricted(c) || StringView(u" []").find(c) != StringView::npos);
        // A level whose own text fits leaves its titles no more room than is left.
        if (quillane::NameLength(shape[i], limit.unit) <= limit.size && level != u"_")
            FUZZ_CHECK(quillane::NameLength(level, limit.unit) <= limit.size);
    }
    return 0;
}

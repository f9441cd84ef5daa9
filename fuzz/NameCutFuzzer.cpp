// The cut of a title to a name limit, against ICU's own character break
// iterator: the grapheme boundaries read from the character properties must
// be the iterator's, and the cut must be the longest start of the safe title
// that ends on one of them and fits, but for a grapheme that alone is longer
// than the room, cut between code points; the name never a device name, and
// its length as the system counts it (UTF-8 bytes: what StringToUtf8 gives).
//
// Input: one byte picks the unit (bit 0) and the text's form (bit 1: raw
// UTF-16 units, else UTF-8); one byte the limit (1 to 256, or 255 for 0);
// one byte the extension (".jpg", "", or a long one); the rest is the title.

#include "FuzzSupport.h"
#include "platform/Graphemes.h"
#include "retrieval/FileNaming.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>
#include <vector>

namespace {

using quillane::NameLimit;
using quillane::String;
using quillane::StringView;

std::vector<std::size_t> IcuBoundaries(StringView text)
{
    static std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) quillane::fuzz::Broken("no character break iterator", __FILE__, __LINE__);
        return it;
    }();
    const icu::UnicodeString u(text.data(), static_cast<int32_t>(text.size()));
    iterator->setText(u);
    std::vector<std::size_t> out;
    for (int32_t b = iterator->first(); b != icu::BreakIterator::DONE; b = iterator->next()) out.push_back(b);
    return out;
}

std::vector<std::size_t> OurBoundaries(StringView text)
{
    std::vector<std::size_t> out{0};
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t next = quillane::NextGraphemeBoundary(text, at);
        FUZZ_CHECK(next > at && next <= text.size());
        out.push_back(at = next);
    }
    return out;
}

std::size_t Length(StringView text, NameLimit::Unit unit)
{
    return unit == NameLimit::Unit::Utf16Units ? text.size() : quillane::StringToUtf8(text).size();
}

// The cut as its contract words it, over ICU's boundaries.
String PlainCut(StringView safe, std::size_t room, NameLimit::Unit unit)
{
    if (Length(safe, unit) <= room) return String(safe);
    // Lengths add up grapheme by grapheme: no boundary splits a pair.
    const std::vector<std::size_t> bounds = IcuBoundaries(safe);
    std::size_t k = 0, used = 0;
    while (k + 1 < bounds.size()) {
        const std::size_t grapheme = Length(safe.substr(bounds[k], bounds[k + 1] - bounds[k]), unit);
        if (used + grapheme > room) break;
        used += grapheme;
        ++k;
    }
    const std::size_t at = bounds[k];
    const std::size_t next = bounds[k + 1];
    if (Length(safe.substr(at, next - at), unit) <= room) return String(safe.substr(0, at));
    // Code point by code point inside the grapheme at the cut.
    std::size_t end = at;
    for (;;) {
        std::size_t step = 1;
        if (end + 1 < next && safe[end] >= 0xD800 && safe[end] <= 0xDBFF && safe[end + 1] >= 0xDC00 &&
            safe[end + 1] <= 0xDFFF)
            step = 2;
        if (end + step > next) break;
        const std::size_t codePoint = Length(safe.substr(end, step), unit);
        if (used + codePoint > room) break;
        used += codePoint;
        end += step;
    }
    return String(safe.substr(0, end));
}

bool DeviceName(StringView name)
{
    // What SafeTitle prefixes: its result for the name differs from the name
    // only by that "_" (the cut holds no forbidden character).
    return quillane::SafeTitle(name) != name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    quillane::fuzz::ByteReader in(data, size);
    const std::uint8_t mode = in.Byte();
    const std::uint8_t limitByte = in.Byte();
    const std::uint8_t extensionByte = in.Byte();
    const NameLimit::Unit unit = mode & 1 ? NameLimit::Unit::Utf16Units : NameLimit::Unit::Utf8Bytes;
    const NameLimit limit{unit, limitByte == 0 ? 255u : static_cast<std::size_t>(limitByte) + 1};
    static const StringView extensions[] = {u".jpg", u"", u".\u00e9\U0001F600.jpeg"};
    const StringView extension = extensions[extensionByte % 3];
    const String title = mode & 2 ? quillane::fuzz::Utf16Units(in.Rest(), in.RestSize())
                                  : quillane::fuzz::Utf8Text(in.Rest(), in.RestSize());

    FUZZ_CHECK(OurBoundaries(title) == IcuBoundaries(title));
    FUZZ_CHECK(quillane::NameLength(title, NameLimit::Unit::Utf8Bytes) == Length(title, NameLimit::Unit::Utf8Bytes));

    const String safe = quillane::SafeTitle(title);
    const String cut = quillane::CutToNameLimit(safe, extension, limit);
    const std::size_t extensionLength = Length(extension, unit);
    if (extensionLength >= limit.size) {
        FUZZ_CHECK(cut.empty());
        return 0;
    }
    const std::size_t room = limit.size - extensionLength;
    String expected = PlainCut(safe, room, unit);
    if (expected != safe && DeviceName(expected)) expected = PlainCut(u"_" + expected, room, unit);
    FUZZ_CHECK(cut == expected);
    FUZZ_CHECK(Length(cut, unit) + extensionLength <= limit.size);
    FUZZ_CHECK(!DeviceName(cut));
    if (extension == u".jpg") FUZZ_CHECK(quillane::DefaultFileName(title, limit) == cut + u".jpg");
    return 0;
}
